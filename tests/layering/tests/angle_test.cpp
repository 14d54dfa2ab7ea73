// Angle brackets, in a test.
#include <dialogue/texts.h>

int main() { return 0; }
