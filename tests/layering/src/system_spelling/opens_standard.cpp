// The standard library's headers, C++ and C.
#include <cstdio>
#include <string_view>
