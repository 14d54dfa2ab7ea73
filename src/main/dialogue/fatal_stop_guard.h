// The guard that runs the dialogue's steps and turns a fatal stop inside
// one, or any other failure (memory running out, say), into its report on
// standard error, after which what standard output holds is sent.
#pragma once

#include <cstdint>

#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/line_buffered_output.h"
#include "portability/library_failure.h"
#include "portability/portability.h"

namespace ad {

// Without exceptions, a guard is in force only while its run() runs, and the
// C++ library's handlers (memory running out, terminate, a fault it would
// have thrown) report to the guard in force: one guard at a time, whatever
// number of them exist, and a run inside another's step puts the outer back
// when it returns.
class FatalStopGuard {
 public:
  FatalStopGuard(LineBufferedOutput& out, ByteSink& error, std::uint64_t thread_id) noexcept
      : out_(out), error_(error), thread_id_(thread_id) {}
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
    const InForce in_force(*this, where);
    step();
    return 0;
#endif
  }

 private:
  // The report of `stop`, then what output holds, flushed (errors
  // ignored); returns fatal_stop_status.
  int stopped(const FatalStop& stop) noexcept;
  // The same for a failure that is not a stream's.
  int failed(const char* what, SourceLocation where) noexcept;

#if !AD_EXCEPTIONS
  // This guard in force, and its handlers, while it lives; the one before
  // it back after.
  class InForce {
   public:
    InForce(FatalStopGuard& guard, SourceLocation running) noexcept
        : outer_(in_force_), outer_running_(guard.running_) {
      if (!handlers_set_) {
        handlers_set_ = set_handlers();
      }
      guard.running_ = running;
      in_force_ = &guard;
    }
    ~InForce() {
      in_force_->running_ = outer_running_;
      in_force_ = outer_;
    }
    InForce(const InForce&) = delete;
    InForce& operator=(const InForce&) = delete;

   private:
    FatalStopGuard* outer_;
    SourceLocation outer_running_;
  };
  friend void raise_fatal_stop(const FatalStop& stop);
  // The handlers: each reports to the guard in force and ends the program.
  [[noreturn]] static void end_with_report(const char* what);
  static void out_of_memory();
  static void terminated();
  static FatalStopGuard& reporter();
  static bool set_handlers() noexcept;
  static bool handlers_set_;
  static FatalStopGuard* in_force_;  // the guard a failure is reported to: the one whose run() runs
#endif

  LineBufferedOutput& out_;
  ByteSink& error_;
  std::uint64_t thread_id_;
  // Without exceptions: where the step that runs now was started, where a
  // failure that a handler reports is located.
  SourceLocation running_ = SourceLocation::current();
};

}  // namespace ad
