#include "main/dialogue/fatal_stop.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <span>
#include <string_view>

#include "main/dialogue/fatal_stop_guard.h"
#include "main/dialogue/texts.h"

namespace ad {
namespace {

// A report assembled in fixed room: nothing is allocated, and what does not
// fit is cut off.
class ReportText {
 public:
  void add(std::string_view text) {
    const std::size_t n = std::min(text.size(), room_.size() - size_);
    std::memcpy(room_.data() + size_, text.data(), n);
    size_ += n;
  }
  void add_number(auto number) {
    std::array<char, 24> digits;
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), number);
    if (error == std::errc()) {
      add(std::string_view(digits.data(), static_cast<std::size_t>(end - digits.data())));
    }
  }
  // The description of error, from the system where it has one, written
  // straight into the room left.
  void add_description(const IoError& error) noexcept {
    if (error.kind == IoError::Kind::nothing_written || error.describe == nullptr) {
      add(texts::nothing_written);
      return;
    }
    const std::size_t size = error.describe(error.code, std::span<char>(room_).subspan(size_));
    if (size == 0) {
      add(texts::unknown_error);
    }
    size_ += size;
  }
  void write_line_to(ByteSink& sink) {
    add("\n");
    IoError ignored;
    sink.write(std::string_view(room_.data(), size_), ignored);
  }

 private:
  std::array<char, 4096> room_;
  std::size_t size_ = 0;
};

void start_report(ReportText& report, std::uint64_t thread_id, const SourceLocation& where) {
  report.add(texts::report_thread);
  report.add_number(thread_id);
  report.add(texts::report_stopped_at);
  report.add(where.file());
  report.add(":");
  report.add_number(where.line());
  report.add(":");
  report.add_number(where.column());
  report.add(texts::report_location_end);
}

}  // namespace

void report_fatal_stop(const FatalStop& stop, std::uint64_t thread_id, ByteSink& error) noexcept {
  ReportText report;
  start_report(report, thread_id, stop.where());
  if (stop.operation() == FatalStop::Operation::flushing) {
    report.add(texts::failed_flushing);
    report.add(stop.stream());
    report.add(texts::failed_flushing_code);
    report.add_number(stop.error().code);
    report.add(texts::failed_flushing_category);
    report.add_description(stop.error());
  } else {
    report.add(stop.operation() == FatalStop::Operation::printing ? texts::failed_printing
                                                                  : texts::failed_reading);
    report.add(stop.stream());
    report.add(texts::failed_stream_end);
    report.add_description(stop.error());
    report.add(texts::os_error_code);
    report.add_number(stop.error().code);
    report.add(texts::os_error_end);
  }
  report.write_line_to(error);
}

void stop_printing(std::string_view stream, const IoError& error, SourceLocation where) {
  raise_fatal_stop(FatalStop(FatalStop::Operation::printing, stream, error, where));
}

int FatalStopGuard::stopped(const FatalStop& stop) noexcept {
  report_fatal_stop(stop, thread_id_, error_);
  out_.flush_ignoring_errors();
  return fatal_stop_status;
}

int FatalStopGuard::failed(const char* what, SourceLocation where) noexcept {
  ReportText report;
  start_report(report, thread_id_, where);
  report.add(texts::unexpected_failure);
  if (what != nullptr) {
    report.add(texts::unexpected_failure_detail);
    report.add(what);
  }
  report.write_line_to(error_);
  out_.flush_ignoring_errors();
  return fatal_stop_status;
}

#if AD_EXCEPTIONS

void raise_fatal_stop(const FatalStop& stop) { throw stop; }

#else

namespace {

bool reporting = false;

}  // namespace

// The handlers are set once, by the first guard to run a step, and report to
// the guard in force; with none in force, the program ends as it would have
// without them (std::abort). Setting them for each step would cost a page
// six calls a line.
bool FatalStopGuard::set_handlers() noexcept {
  std::set_new_handler(out_of_memory);
  std::set_terminate(terminated);
  set_library_failure_handler(end_with_report);
  return true;
}

bool FatalStopGuard::handlers_set_ = false;
FatalStopGuard* FatalStopGuard::in_force_ = nullptr;

// The guard to write the report to. Writing a report allocates nothing, so
// nothing in it should fail; should anything fail all the same while it is
// written, the program ends at once: one report, never a second.
FatalStopGuard& FatalStopGuard::reporter() {
  if (reporting) {
    std::_Exit(fatal_stop_status);
  }
  reporting = true;
  if (in_force_ == nullptr) {
    std::abort();
  }
  return *in_force_;
}

// Reports a failure that a handler was given (`what` names it; may be null),
// located at the step the guard in force runs, and ends the program. It is
// the C++ library's handler for a failure it would have thrown (a bad
// optional access, say) as it is.
void FatalStopGuard::end_with_report(const char* what) {
  FatalStopGuard& guard = reporter();
  std::_Exit(guard.failed(what, guard.running_));
}

// The C++ library's new handler: memory has run out.
void FatalStopGuard::out_of_memory() { end_with_report(texts::out_of_memory.data()); }

// std::terminate's handler: a fault in this code (internal_fault).
void FatalStopGuard::terminated() { end_with_report(nullptr); }

void raise_fatal_stop(const FatalStop& stop) { std::_Exit(FatalStopGuard::reporter().stopped(stop)); }

#endif

}  // namespace ad
