// A library whose header in a subfolder of its own folder includes a
// concern it does not link.
#include "detail/opens_dialogue.h"
