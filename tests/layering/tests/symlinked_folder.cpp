// A folder inside a linked folder that is a link to the dialogue's.
#include "reader/linked/texts.h"
