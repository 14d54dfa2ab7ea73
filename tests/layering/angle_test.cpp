// Angle brackets, in a test.
#include <gtest/gtest.h>
#include <main/dialogue/texts.h>

TEST(Layering, NeverRuns) {}
