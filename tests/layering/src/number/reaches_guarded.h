// A header of the number that opens the dialogue's guarded words.
#pragma once
#include "dialogue/guarded_words.h"
