// A helper header of the tests that includes the header.
#include "helper.h"
