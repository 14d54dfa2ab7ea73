// <windows.h> as the .cpp files of the Windows layer (and its tests) take it:
// without the rarely used parts and without the min and max macros. Never
// included from a header.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
