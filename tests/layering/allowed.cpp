// Linked concerns, however spelt: the build must accept these.
#include <main/unicode/utf8.h>

#include "./main/lines/line_reader.h"
#include "main/lines/../number/parse_number.h"
