// The texts, through a hard link to them in the build folder.
#include "linked_texts.h"
