/*
 * Widens whichever thread or process id the target system offers to 64 bits. The preprocessor
 * keeps one return statement, so nothing is decided at run time.
 */
#include "main/platform/posix/thread_id.h"

#include <unistd.h>

#if defined(__linux__) && defined(__GLIBC__) && !(__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 30))
#include <sys/syscall.h>  // glibc before 2.30 has no gettid wrapper
// Tested ahead of the plain __linux__ branch, which would otherwise call the missing wrapper. A
// Linux C library that doesn't define __GLIBC__ takes the wrapper.
#define AD_GETTID_BY_SYSCALL 1
#elif defined(__APPLE__) || defined(__FreeBSD__)
#include <pthread.h>
#endif
#if defined(__FreeBSD__)
#include <pthread_np.h>
#endif

namespace ad {

std::uint64_t current_thread_id() {
#if defined(AD_GETTID_BY_SYSCALL)
  return static_cast<std::uint64_t>(::syscall(SYS_gettid));
#elif defined(__linux__)
  return static_cast<std::uint64_t>(::gettid());
#elif defined(__APPLE__)
  std::uint64_t id = 0;
  ::pthread_threadid_np(nullptr, &id);
  return id;
#elif defined(__FreeBSD__)
  return static_cast<std::uint64_t>(::pthread_getthreadid_np());
#elif defined(__wasi__)
  return 0;  // WASI has no process or thread ids
#else
  return static_cast<std::uint64_t>(::getpid());
#endif
}

}  // namespace ad
