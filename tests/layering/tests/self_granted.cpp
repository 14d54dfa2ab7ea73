// A test that names itself the dialogue's concern.
#include "dialogue/texts.h"

int main() { return 0; }
