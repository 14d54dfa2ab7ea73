#include "portability/library_failure.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "portability/portability.h"

namespace ad {
namespace {

LibraryFailureHandler handler_in_force = nullptr;

}  // namespace

void set_library_failure_handler(LibraryFailureHandler handler) noexcept { handler_in_force = handler; }

void report_library_failure(const char* what) noexcept {
  if (handler_in_force != nullptr) {
    handler_in_force(what);
  }
}

}  // namespace ad

#if defined(_LIBCPP_VERSION) && !AD_EXCEPTIONS
// libc++ without exceptions ends the program through its verbose abort, a
// weak definition that a program may replace, with "bad_optional_access was
// thrown in -fno-exceptions mode" (and the like): the name, as the
// exception's what() gives it, goes to the handler.
_LIBCPP_BEGIN_NAMESPACE_STD  // std and its versioned namespace, as libc++ declares it
    [[noreturn]] void
    __libcpp_verbose_abort(const char* format, ...) noexcept {
  static char what[160];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(what, sizeof what, format, arguments);
  va_end(arguments);
  if (char* const end = std::strstr(what, " was thrown in -fno-exceptions mode")) {
    *end = '\0';
  }
  ad::report_library_failure(what);
  std::abort();
}
_LIBCPP_END_NAMESPACE_STD
#endif
