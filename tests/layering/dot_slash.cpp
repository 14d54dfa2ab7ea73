// A leading "./".
#include "./main/dialogue/texts.h"
