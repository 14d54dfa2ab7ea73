// Opens only what it links: its header reaches further.
#include "number/reaches_up.h"
