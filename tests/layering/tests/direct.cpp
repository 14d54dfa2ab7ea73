// A quoted include of a concern the target does not link.
#include "dialogue/texts.h"
