// The program whose precompiled header (GoogleTest's) every test program
// built with the quick flags reuses: see tests/CMakeLists.txt. It has no
// tests of its own and is never run.
#include <gtest/gtest.h>
