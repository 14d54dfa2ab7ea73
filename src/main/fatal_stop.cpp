/*
 * Turns a failed stream operation or a caught exception into one line of failure text, the what()
 * of a FatalStop. The report then joins that text with the thread id and the location the stop
 * carries.
 */
#include "main/fatal_stop.h"

namespace ad {
namespace {

std::string with_os_error(std::string text, const IoError& error) {
  return text + error.description + " (os error " + std::to_string(error.code) + ")";
}

}  // namespace

std::string failed_printing_text(const IoError& error) {
  return with_os_error("failed printing to stdout: ", error);
}

std::string failed_flushing_text(const IoError& error) {
  return "flushing stdout returned an error: code " + std::to_string(error.code) +
         ", category system: " + error.description;
}

std::string failed_reading_text(const IoError& error) {
  return with_os_error("failed reading from stdin: ", error);
}

// failure must not be null, since rethrowing a null pointer is undefined. Rethrowing is how the
// stored exception's type and what() are reached.
std::string unexpected_failure_text(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const std::exception& e) {
    return std::string("unexpected failure: ") + e.what();
  } catch (...) {
    return "unexpected failure";
  }
}

std::string fatal_stop_report(const FatalStop& stop, std::uint64_t thread_id) {
  const SourceLocation& where = stop.where();
  return "\nthread 'main' (" + std::to_string(thread_id) + ") stopped at " + where.file() + ":" +
         std::to_string(where.line()) + ":" + std::to_string(where.column()) + ":\n" + stop.what() + "\n";
}

}  // namespace ad
