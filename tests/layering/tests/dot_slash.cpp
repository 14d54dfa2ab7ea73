// A leading "./".
#include "./dialogue/texts.h"
