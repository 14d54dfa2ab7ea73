#include "main/dialogue/fatal_stop.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <string_view>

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
  // The description of error, from the system where it has one.
  void add_description(const IoError& error) noexcept {
    if (error.kind == IoError::Kind::nothing_written || error.describe == nullptr) {
      add(texts::nothing_written);
      return;
    }
#if AD_EXCEPTIONS
    try {
      add_system_description(error);
    } catch (...) {
      add(texts::no_description);
    }
#else
    // Without exceptions, memory running out here is the new handler's to
    // report, in place of this report.
    add_system_description(error);
#endif
  }
  void add_system_description(const IoError& error) {
    const std::string description = error.describe(error.code);
    add(description.empty() ? texts::unknown_error : std::string_view(description));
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
    report.add_number(stop.error().code);
    report.add(texts::failed_flushing_category);
    report.add_description(stop.error());
  } else {
    report.add(stop.operation() == FatalStop::Operation::printing ? texts::failed_printing
                                                                  : texts::failed_reading);
    report.add_description(stop.error());
    report.add(texts::os_error_code);
    report.add_number(stop.error().code);
    report.add(texts::os_error_end);
  }
  report.write_line_to(error);
}

void report_unexpected_failure(const char* what, SourceLocation where, std::uint64_t thread_id,
                               ByteSink& error) noexcept {
  ReportText report;
  start_report(report, thread_id, where);
  report.add(texts::unexpected_failure);
  if (what != nullptr) {
    report.add(texts::unexpected_failure_detail);
    report.add(what);
  }
  report.write_line_to(error);
}

int FatalStopGuard::stopped(const FatalStop& stop) noexcept {
  report_fatal_stop(stop, thread_id_, error_);
  out_.flush_ignoring_errors();
  return fatal_stop_status;
}

int FatalStopGuard::failed(const char* what, SourceLocation where) noexcept {
  report_unexpected_failure(what, where, thread_id_, error_);
  out_.flush_ignoring_errors();
  return fatal_stop_status;
}

#if AD_EXCEPTIONS

FatalStopGuard::FatalStopGuard(LineBufferedOutput& out, ByteSink& error, std::uint64_t thread_id) noexcept
    : out_(out), error_(error), thread_id_(thread_id) {}

FatalStopGuard::~FatalStopGuard() = default;

void raise_fatal_stop(const FatalStop& stop) { throw stop; }

#else

namespace {

// The guard that a fatal stop is reported to: the one in force.
FatalStopGuard* guard_in_force = nullptr;
// Reports begun. Writing a report may itself run out of memory (the
// system's description of an error is a string): that failure is reported
// in its place. A failure while that one is written ends the program at
// once, rather than begin report after report.
int reports_begun = 0;

// The guard to write a report to.
FatalStopGuard& reporter() {
  if (guard_in_force == nullptr || reports_begun == 2) {
    std::abort();
  }
  ++reports_begun;
  return *guard_in_force;
}

// The C++ library's new handler: memory has run out.
void out_of_memory() {
  std::_Exit(reporter().failed(texts::out_of_memory.data(), SourceLocation::current()));
}

// std::terminate's handler: a fault in this code (internal_fault).
void terminated() { std::_Exit(reporter().failed(nullptr, SourceLocation::current())); }

}  // namespace

FatalStopGuard::FatalStopGuard(LineBufferedOutput& out, ByteSink& error, std::uint64_t thread_id) noexcept
    : out_(out), error_(error), thread_id_(thread_id) {
  guard_in_force = this;
  std::set_new_handler(out_of_memory);
  std::set_terminate(terminated);
}

FatalStopGuard::~FatalStopGuard() {
  std::set_terminate(nullptr);
  std::set_new_handler(nullptr);
  guard_in_force = nullptr;
}

void raise_fatal_stop(const FatalStop& stop) { std::_Exit(reporter().stopped(stop)); }

#endif

}  // namespace ad
