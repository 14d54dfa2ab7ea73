// Opens the texts itself, then through a helper header that includes them
// again: each include is its own route.
#include "dialogue/texts.h"
#include "helper.h"
