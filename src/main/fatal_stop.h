// The fatal stop: a failure of a standard stream that ends the program with
// a report on standard error and exit status 101.
#pragma once

#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>

#include "main/streams.h"

namespace ad {

inline constexpr int fatal_stop_status = 101;

class FatalStop : public std::runtime_error {
 public:
  FatalStop(const std::string& failure_text, std::source_location where)
      : std::runtime_error(failure_text), where_(where) {}
  const std::source_location& where() const { return where_; }

 private:
  std::source_location where_;
};

// "failed printing to stdout: Broken pipe (os error 32)"
std::string failed_printing_text(const IoError& error);
// "flushing stdout returned an error: code 32, category system: Broken pipe"
std::string failed_flushing_text(const IoError& error);
// "failed reading from stdin: Is a directory (os error 21)"
std::string failed_reading_text(const IoError& error);

// The report written to standard error: an empty line, the line naming the
// thread and the failed operation's source location, then the failure text:
//
//   thread 'main' (4711) stopped at src/main/dialogue.cpp:57:13:
//   failed printing to stdout: Broken pipe (os error 32)
std::string fatal_stop_report(const FatalStop& stop, std::uint64_t thread_id);

}  // namespace ad
