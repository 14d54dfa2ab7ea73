// The header named by a macro.
#define AD_FORBIDDEN_HEADER "main/dialogue/texts.h"
#include AD_FORBIDDEN_HEADER
