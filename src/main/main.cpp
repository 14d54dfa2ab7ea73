// ad-inverse: an interactive calculator that inverts the AD curve. Command
// line arguments are ignored.
#include "main/standard_streams.h"

int main() { return ad::run_on_standard_streams(); }
