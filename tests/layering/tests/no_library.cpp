// A file of src/ that is no library's: the program's entry, included.
#include "../src/main.cpp"
