// Includes its folder's w.h twice: the second directive names a file opened
// before, which the guard keeps from a second reading. It is the number's
// w.h all the same, not the dialogue's of the same name.
#pragma once
#include "w.h"
// (Again, in a block of its own, so that sorting the includes keeps both.)
#include "w.h"
