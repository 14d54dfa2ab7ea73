// Has no goto itself: its header has one (goto_test).
#include "goto_in_header.h"

int twice(int to) { return count_up(to) + count_up(to); }
