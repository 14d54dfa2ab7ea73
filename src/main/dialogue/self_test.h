// The start-up self-test: one sample point in each region of the curve,
// evaluated forward, solved back, and the error printed.
#pragma once

#include "main/dialogue/line_buffered_output.h"

namespace ad {

void print_self_test(LineBufferedOutput& out);

}  // namespace ad
