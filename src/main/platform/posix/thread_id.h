// The operating system's id of the calling thread, from each system's own
// call, chosen when the program is compiled.
#pragma once

#include <cstdint>

namespace ad {

// Linux: gettid (the id that ps -L and /proc show); macOS:
// pthread_threadid_np; FreeBSD: pthread_getthreadid_np; WASI, which has
// no ids at all: 0. Elsewhere, where
// POSIX has no portable thread id, the process id, which is the main
// thread's on systems whose threads share the process's id.
std::uint64_t current_thread_id();

}  // namespace ad
