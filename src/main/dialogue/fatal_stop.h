// The fatal stop: a failure of a standard stream (or, should one ever come,
// any other failure) that ends the program with a report on standard error
// and exit status 101.
#pragma once

#include <cstdint>
#include <exception>

#include "main/dialogue/line_buffered_output.h"
#include "main/streams/streams.h"
#include "portability/library_failure.h"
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
// failure text (see texts.h). Nothing is allocated: the system's description
// of the error is written into the report's fixed room.
void report_fatal_stop(const FatalStop& stop, std::uint64_t thread_id, ByteSink& error) noexcept;

// The same for a failure that is not a stream's: `what` (may be null) names
// it, `where` is where it was caught.
void report_unexpected_failure(const char* what, SourceLocation where, std::uint64_t thread_id,
                               ByteSink& error) noexcept;

// Ends what is running with the fatal stop: thrown, where there are
// exceptions, for the FatalStopGuard that runs it to catch. Without them,
// the guard in force reports it at once and the program ends with
// fatal_stop_status: nothing after the failure runs, so no answer is ever
// given from a state the failure left behind.
[[noreturn]] void raise_fatal_stop(const FatalStop& stop);

// Runs a step of the dialogue and turns a fatal stop inside it, or any other
// failure (memory running out, say), into its report on `error`. Without
// exceptions, while the guard lives it is the one raise_fatal_stop reports
// to, and running out of memory (the C++ library's new handler) is reported
// the same way; there is one at a time.
class FatalStopGuard {
 public:
  FatalStopGuard(LineBufferedOutput& out, ByteSink& error, std::uint64_t thread_id) noexcept;
  // (Not trivial without exceptions, where it resets the new, terminate and
  // library failure handlers to none, and leaves no guard in force.)
  ~FatalStopGuard();  // NOLINT(performance-trivially-destructible)
  FatalStopGuard(const FatalStopGuard&) = delete;
  FatalStopGuard& operator=(const FatalStopGuard&) = delete;

  // Runs step() and returns 0; or, when a failure ends it, writes the report
  // and returns fatal_stop_status (without exceptions, the program ends
  // there with that status). A failure that is not a stream's is located
  // where run is called.
  template <class Step>
  int run(Step&& step, SourceLocation where = SourceLocation::current()) noexcept {
#if AD_EXCEPTIONS
    try {
      step();
      return 0;
    } catch (const FatalStop& stop) {
      return stopped(stop);
    } catch (const std::exception& failure) {
      return failed(failure.what(), where);
    } catch (...) {
      return failed(nullptr, where);
    }
#else
    running_ = where;
    step();
    return 0;
#endif
  }

  // Where the step that runs now was started: without exceptions, a
  // failure that the handlers report (memory running out, an internal
  // fault, the library's) is located there.
  SourceLocation running() const { return running_; }

  // The report of `stop`, then what output holds, flushed (errors
  // ignored); returns fatal_stop_status.
  int stopped(const FatalStop& stop) noexcept;
  // The same for a failure that is not a stream's.
  int failed(const char* what, SourceLocation where) noexcept;

 private:
  LineBufferedOutput& out_;
  ByteSink& error_;
  std::uint64_t thread_id_;
  SourceLocation running_ = SourceLocation::current();
};

}  // namespace ad
