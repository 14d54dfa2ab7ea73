// A header of the number that opens a header the build writes, which opens
// the dialogue's texts.
#pragma once
#include "generated_words.h"
