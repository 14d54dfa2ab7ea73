// The library itself links the curve: it builds.
#include "leaky/leaky.h"
