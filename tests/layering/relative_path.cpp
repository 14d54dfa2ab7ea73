// A path relative to this file, out into src/.
#include "../../src/main/dialogue/texts.h"
