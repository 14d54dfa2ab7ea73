// A library whose .hpp header includes a concern it does not link.
#include "opens_dialogue.hpp"
