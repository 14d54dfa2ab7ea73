// The texts and the solver, linked through generator expressions.
#include "dialogue/texts.h"
#include "solver/solver.h"
