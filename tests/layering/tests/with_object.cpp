// Links the object library and the dialogue.
#include "dialogue/dialogue.h"
