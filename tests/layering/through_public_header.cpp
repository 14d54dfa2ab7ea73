// A public header of a linked library that includes what that library
// links PRIVATE (the curve): the curve is opened here too.
#include "leaky/leaky.h"
