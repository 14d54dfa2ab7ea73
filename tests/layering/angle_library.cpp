// Angle brackets, in a library.
#include <main/dialogue/texts.h>
