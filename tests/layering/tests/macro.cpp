// The header named by a macro.
#define FORBIDDEN_HEADER "dialogue/texts.h"
#include FORBIDDEN_HEADER
