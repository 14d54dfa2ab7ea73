// The source of an object library.
#include "dialogue/texts.h"
