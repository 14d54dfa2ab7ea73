// A source ending .C.
#include "../src/dialogue/texts.h"
