// A linked folder, then out of it and into another.
#include "main/number/../dialogue/texts.h"
