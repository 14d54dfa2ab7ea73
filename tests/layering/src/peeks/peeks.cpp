// A file of src/ that opens a header of the tests.
#include "../../tests/test_support.h"
