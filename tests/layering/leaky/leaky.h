// A header that hands its users a header of its library's PRIVATE dependency.
#pragma once
#include "curve/ad_model.h"
