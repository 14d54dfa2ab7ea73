#include <unistd.h>

#if !defined(__wasi__)  // WASI has no signals
#include <csignal>
#endif

#include "main/platform/posix/posix_streams.h"
#include "main/platform/posix/thread_id.h"
#include "main/platform/standard_streams.h"

namespace ad {
namespace {

struct PosixStandardStreams {
  FdByteSource input{STDIN_FILENO};
  FdByteSink output{STDOUT_FILENO};
  FdByteSink error{STDERR_FILENO};
};

PosixStandardStreams& streams() {
  static PosixStandardStreams instance;
  return instance;
}

}  // namespace

StandardStreams::StandardStreams() {
  // A reader that has gone away, or a file that has reached its size limit,
  // must show up as a failed write (EPIPE, EFBIG), not as a silent death by
  // signal. (Under WASI there are no signals: the runtime's host call
  // returns the error.)
#if !defined(__wasi__)
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

StandardStreams::~StandardStreams() = default;

ByteSource& StandardStreams::input() { return streams().input; }
ByteSink& StandardStreams::output() { return streams().output; }
ByteSink& StandardStreams::error() { return streams().error; }
std::uint64_t StandardStreams::thread_id() { return current_thread_id(); }

}  // namespace ad
