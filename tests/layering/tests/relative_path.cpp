// A path relative to this file, out into src/.
#include "../src/dialogue/texts.h"
