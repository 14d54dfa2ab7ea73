/*
 * Declares the reader's function and passes number/number.h on to its includers.
 */
#pragma once
#include "number/number.h"
namespace reader {
int width();
}
