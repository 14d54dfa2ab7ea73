/*
 * Combines reader, number and solver values; number's header arrives through another include.
 */
#include "dialogue/dialogue.h"

#include "solver/solver.h"

// Zero exactly when width and steps sum to 21 (17 + 4).
int dialogue::answer() { return reader::width() - number::digits + solver::steps - 4; }
