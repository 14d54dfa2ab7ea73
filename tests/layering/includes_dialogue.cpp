// Not compiled: the layering test hands it to the include check as a file of
// line_reader_test, which links the line reader but not the dialogue.
#include "main/dialogue/dialogue.h"
