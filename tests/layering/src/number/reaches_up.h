// A header of the number that opens the dialogue's texts.
#pragma once
#include "dialogue/texts.h"
