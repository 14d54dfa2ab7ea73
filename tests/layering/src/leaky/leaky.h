#pragma once
#include "solver/solver.h"
