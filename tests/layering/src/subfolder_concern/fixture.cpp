// A header in a subfolder of the library's own folder includes a concern
// the library does not link.
#include "detail/opens_dialogue.h"
