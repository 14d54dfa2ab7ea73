#include <unistd.h>

#include <csignal>
#include <cstdint>

#include "main/dialogue.h"
#include "main/line_reader.h"
#include "main/posix_streams.h"
#include "main/standard_streams.h"

namespace ad {

int run_on_standard_streams() {
  // A reader that has gone away must show up as a write error (EPIPE), not
  // as a silent death by signal.
  std::signal(SIGPIPE, SIG_IGN);

  FdByteSource input_bytes(STDIN_FILENO);
  LineReader input(input_bytes);
  FdByteSink output(STDOUT_FILENO);
  FdByteSink error(STDERR_FILENO);
  return run_dialogue(input, output, error, static_cast<std::uint64_t>(gettid()));
}

}  // namespace ad
