// Opens nothing out of place itself: its precompiled header does.
#include "reader/reader.h"
