// Opens only what it links: its header reaches further, through a file of
// the build folder.
#include "number/through_generated.h"
