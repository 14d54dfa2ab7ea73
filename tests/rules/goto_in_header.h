// A goto in a header of the tests: clang-tidy must refuse it through
// goto_in_header.cpp (goto_test).
#pragma once

inline int count_up(int to) {
  int steps = 0;
again:
  if (steps < to) {
    ++steps;
    goto again;
  }
  return steps;
}
