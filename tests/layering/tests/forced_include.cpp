// Opens nothing out of place itself: what its options force in does.
#include "reader/reader.h"
