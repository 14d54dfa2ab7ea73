// A step that cannot fail has failed: a fault in this code, not in its input.
// It is thrown, never answered, so that the dialogue stops with its report
// (status 101) rather than print an empty or wrong number.
#pragma once

#include <stdexcept>

namespace ad {

[[noreturn]] inline void internal_fault(const char* what) { throw std::logic_error(what); }

}  // namespace ad
