// Where the C++ library, built without exceptions, would have thrown one (a
// bad optional access, say): it ends the program through a hook of its own,
// which this routes to the handler the program sets, so that the failure is
// reported as any other. With exceptions, the library throws as usual and
// the handler is never called.
#pragma once

namespace ad {

// `what` names the failure as the exception's what() would.
using LibraryFailureHandler = void (*)(const char* what);

// The handler in force; nullptr for none (the library then aborts, as it
// would by itself).
void set_library_failure_handler(LibraryFailureHandler handler) noexcept;

// Calls the handler in force, if any.
void report_library_failure(const char* what) noexcept;

}  // namespace ad
