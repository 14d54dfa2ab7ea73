// A source ending .c++.
#include "../src/dialogue/texts.h"
