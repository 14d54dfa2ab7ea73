// A comment between the directive and its header.
// clang-format off
#include/**/"dialogue/texts.h"
// clang-format on
