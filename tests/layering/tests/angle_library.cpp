// Angle brackets, in a library.
#include <dialogue/texts.h>
