// The texts, through a copy of them in the build folder.
#include "texts.h"
