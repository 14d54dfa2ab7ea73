// The fatal stop: a failed stream (standard input or output, or one of a
// page's answer rooms) that ends the dialogue with a report on standard
// error and exit status 101. The guard that runs the dialogue and writes
// the report is in fatal_stop_guard.h.
#pragma once

#include <cstdint>
#include <exception>
#include <string_view>

#include "main/streams/streams.h"
#include "portability/portability.h"

namespace ad {

inline constexpr int fatal_stop_status = 101;

// Thrown where a stream failed. It holds the stream's name (a text of the
// program's, never freed), the error's code and the source location,
// nothing allocated: the report's text is built only when it is written.
class FatalStop : public std::exception {
 public:
  enum class Operation : unsigned char { printing, flushing, reading };

  FatalStop(Operation operation, std::string_view stream, const IoError& error, SourceLocation where) noexcept
      : operation_(operation), stream_(stream), error_(error), where_(where) {}
  Operation operation() const { return operation_; }
  std::string_view stream() const { return stream_; }
  const IoError& error() const { return error_; }
  const SourceLocation& where() const { return where_; }
  const char* what() const noexcept override { return "a stream failed"; }

 private:
  Operation operation_;
  std::string_view stream_;
  IoError error_;
  SourceLocation where_;
};

// Writes the report of a fatal stop to `error`: an empty line, the line
// naming the thread and the failed operation's source location, then the
// failure text (see texts.h). Nothing is allocated: the system's description
// of the error is written into the report's fixed room.
void report_fatal_stop(const FatalStop& stop, std::uint64_t thread_id, ByteSink& error) noexcept;

// Ends what is running with the fatal stop: thrown, where there are
// exceptions, for the FatalStopGuard that runs it to catch. Without them,
// the guard that runs is reported to at once and the program ends with
// fatal_stop_status: nothing after the failure runs, so no answer is ever
// given from a state the failure left behind.
[[noreturn]] void raise_fatal_stop(const FatalStop& stop);

// The fatal stop of printing to the stream called `stream`.
[[noreturn]] void stop_printing(std::string_view stream, const IoError& error, SourceLocation where);

// Writes all of `bytes` to `sink`, the stream called `stream`; a failed
// write is the fatal stop of printing to it, located at the caller. (Inline:
// a page's writers call it several times a line.)
inline void write_or_stop(ByteSink& sink, std::string_view stream, std::string_view bytes,
                          SourceLocation where = SourceLocation::current()) {
  IoError error;
  if (!bytes.empty() && !sink.write(bytes, error)) {
    stop_printing(stream, error, where);
  }
}

}  // namespace ad
