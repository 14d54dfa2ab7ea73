// Includes its folder's w.h.
#pragma once
#include "w.h"
