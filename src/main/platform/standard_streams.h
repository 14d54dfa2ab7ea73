// The process's real standard streams, one implementation per operating
// system. The objects behind them have static storage: opening them
// allocates nothing.
#pragma once

#include <cstdint>

#include "main/streams/streams.h"

namespace ad {

class StandardStreams {
 public:
  // Prepares the process's streams for the dialogue (signal dispositions on
  // POSIX, the console's input mode on Windows) ...
  StandardStreams();
  // ... and puts back what it changed.
  // (Not trivial on Windows, where it restores the console's input mode.)
  ~StandardStreams();  // NOLINT(performance-trivially-destructible)
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

  ByteSource& input();
  ByteSink& output();
  ByteSink& error();
  // The operating system's id of the calling thread.
  static std::uint64_t thread_id();
};

}  // namespace ad
