// A file of src/ that is no library's header: the program's entry, included.
#include "../../src/main/main.cpp"
