// A linked folder, then out of it and into another.
#include "number/../dialogue/texts.h"
