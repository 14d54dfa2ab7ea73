// The texts, whose library it links only in a configuration not built.
#include "dialogue/texts.h"
