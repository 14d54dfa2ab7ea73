// A header of a linked folder that is a link to the texts.
#include "reader/alias.h"
