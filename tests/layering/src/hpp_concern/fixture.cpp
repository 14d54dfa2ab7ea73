// The library's .hpp header includes a concern it does not link.
#include "opens_dialogue.hpp"
