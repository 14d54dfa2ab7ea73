// A public header of the linked library that includes what that library
// links PRIVATE: the solver is opened here too.
#include "leaky/leaky.h"
