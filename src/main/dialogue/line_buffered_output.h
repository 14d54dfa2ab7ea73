// Line-buffered standard output: text is held until a line feed is printed,
// then everything up to the last line feed goes out in one write; the rest
// waits for the next line feed or an explicit flush.
//
// A failed write is a fatal stop of standard output (raise_fatal_stop,
// fatal_stop.h), with the source location of the print or flush that failed.
// Bytes whose write failed are dropped, never sent twice.
#pragma once

#include <string>
#include <string_view>

#include "main/streams/streams.h"
#include "portability/portability.h"

namespace ad {

class LineBufferedOutput {
 public:
  explicit LineBufferedOutput(ByteSink& sink) : sink_(sink) {}

  void print(std::string_view text, SourceLocation where = SourceLocation::current());
  void flush(SourceLocation where = SourceLocation::current());
  // Sends whatever is held, ignoring errors: the last act before exit.
  void flush_ignoring_errors() noexcept;

 private:
  [[noreturn]] void stop_printing(SourceLocation where) const;
  [[noreturn]] void stop_flushing(SourceLocation where) const;

  ByteSink& sink_;
  std::string pending_;
  IoError error_;  // filled by a failed write; one for all, not one per write
};

}  // namespace ad
