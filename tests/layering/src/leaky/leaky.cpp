#include "leaky/leaky.h"
