// The fatal stop: a failure of a standard stream (or, should one ever come,
// any other failure) that ends the program with a report on standard error
// and exit status 101.
#pragma once

#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string>
#include <string_view>

#include "main/source_location.h"
#include "main/streams.h"

namespace ad {

inline constexpr int fatal_stop_status = 101;

class FatalStop : public std::runtime_error {
 public:
  FatalStop(const std::string& failure_text, SourceLocation where)
      : std::runtime_error(failure_text), where_(where) {}
  const SourceLocation& where() const { return where_; }

 private:
  SourceLocation where_;
};

// "failed printing to stdout: Broken pipe (os error 32)"
std::string failed_printing_text(const IoError& error);
// "flushing stdout returned an error: code 32, category system: Broken pipe"
std::string failed_flushing_text(const IoError& error);
// "failed reading from stdin: Is a directory (os error 21)"
std::string failed_reading_text(const IoError& error);
// "unexpected failure: std::bad_alloc"
std::string unexpected_failure_text(const std::exception_ptr& failure);

// The report written to standard error: an empty line, the line naming the
// thread and the failed operation's source location, then the failure text:
//
//   thread 'main' (4711) stopped at src/main/dialogue.cpp:57:13:
//   failed printing to stdout: Broken pipe (os error 32)
std::string fatal_stop_report(const FatalStop& stop, std::uint64_t thread_id);

// Written instead when not even the report can be built.
inline constexpr std::string_view fatal_stop_fallback_report = "\nthread 'main' stopped: out of memory\n";

}  // namespace ad
