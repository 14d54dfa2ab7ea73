// Linked concerns, however spelt, and a link inside a linked folder.
#include <number/number.h>

#include "./reader/reader.h"
#include "reader/../number/number.h"
#include "reader/same.h"
