// A step that cannot fail has failed: a fault in this code, not in its input.
// It is thrown, never answered, so that the dialogue stops with its report
// (status 101) rather than print an empty or wrong number. Without
// exceptions it ends the program through std::terminate, whose handler the
// dialogue sets to report it the same way (without `what`).
#pragma once

#include <exception>
#include <stdexcept>

#include "portability/portability.h"

namespace ad {

[[noreturn]] inline void internal_fault(const char* what) {
#if AD_EXCEPTIONS
  throw std::logic_error(what);
#else
  static_cast<void>(what);
  std::terminate();
#endif
}

}  // namespace ad
