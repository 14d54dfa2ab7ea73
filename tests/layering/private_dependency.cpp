// What the linked library links PRIVATE: the dialogue links the solver, but
// does not pass it on.
#include <inverse/solver.h>
