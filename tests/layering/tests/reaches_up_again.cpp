// Opens the texts first, as it may (it links the dialogue); the number's
// header then includes them a second time, where -H no longer shows it.
#include "dialogue/texts.h"
#include "number/reaches_up.h"
