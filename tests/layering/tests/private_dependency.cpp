// What the linked library links PRIVATE: the dialogue keeps the solver.
#include <solver/solver.h>
