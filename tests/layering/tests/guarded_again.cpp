// Opens the guarded words first, as it may; the number's header then
// includes them again, and the guard keeps them from being read twice.
#include "dialogue/guarded_words.h"
#include "number/reaches_guarded.h"
