// A quoted include of a concern the target does not link.
#include "main/dialogue/texts.h"
