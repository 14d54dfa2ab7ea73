// The fatal stop: a failure of a standard stream (or, should one ever come,
// any other failure) that ends the program with a report on standard error
// and exit status 101.
#pragma once

#include <cstdint>
#include <exception>

#include "main/streams/streams.h"
#include "portability/portability.h"

namespace ad {

inline constexpr int fatal_stop_status = 101;

// Thrown where a standard stream failed. It holds the error's code and the
// source location, nothing allocated: the report's text is built only when
// it is written.
class FatalStop : public std::exception {
 public:
  enum class Operation : unsigned char { printing, flushing, reading };

  FatalStop(Operation operation, const IoError& error, SourceLocation where) noexcept
      : operation_(operation), error_(error), where_(where) {}
  Operation operation() const { return operation_; }
  const IoError& error() const { return error_; }
  const SourceLocation& where() const { return where_; }
  const char* what() const noexcept override { return "a standard stream failed"; }

 private:
  Operation operation_;
  IoError error_;
  SourceLocation where_;
};

// Writes the report of a fatal stop to `error`: an empty line, the line
// naming the thread and the failed operation's source location, then the
// failure text (see texts.h). Nothing is allocated but the system's
// description of the error; when even that fails, the report says so and
// still gives the error's code.
void report_fatal_stop(const FatalStop& stop, std::uint64_t thread_id, ByteSink& error) noexcept;

// The same for a failure that is not a stream's: `what` (may be null) names
// it, `where` is where it was caught.
void report_unexpected_failure(const char* what, SourceLocation where, std::uint64_t thread_id,
                               ByteSink& error) noexcept;

}  // namespace ad
