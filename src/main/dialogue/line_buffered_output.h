// Line-buffered standard output: text is held until a line feed is printed,
// then everything up to the last line feed goes out in one write; the rest
// waits for the next line feed or an explicit flush.
//
// A failed write is a fatal stop, thrown as FatalStop with the source
// location of the print or flush that failed. Bytes whose write failed are
// dropped, never sent twice.
#pragma once

#include <string>
#include <string_view>

#include "main/dialogue/source_location.h"
#include "main/streams/streams.h"
#include "portability/portability.h"

namespace ad {

class LineBufferedOutput {
 public:
  explicit LineBufferedOutput(ByteSink& sink) : sink_(sink) {}

  void print(std::string_view text, SourceLocation where = SourceLocation::current());
  void flush(SourceLocation where = SourceLocation::current());
  // print(text) then flush(), with text written straight from where it is
  // when nothing else is held (the prompt).
  void print_then_flush(std::string_view text, SourceLocation where = SourceLocation::current());
  // Sends whatever is held, ignoring errors: the last act before exit.
  void flush_ignoring_errors() noexcept;

 private:
  void print_held(std::string_view text, SourceLocation where);
  void print_then_flush_held(std::string_view text, SourceLocation where);
  [[noreturn]] AD_COLD void stop_printing(SourceLocation where) const;
  [[noreturn]] AD_COLD void stop_flushing(SourceLocation where) const;

  ByteSink& sink_;
  std::string pending_;
  IoError error_;  // filled by a failed write; one for all, not one per write
};

// The common cases inline, at the prompt loop: a whole line printed when
// nothing is held goes out straight from text, and so does the prompt.
inline void LineBufferedOutput::print(std::string_view text, SourceLocation where) {
  if (!pending_.empty() || text.empty() || text.back() != '\n') {
    print_held(text, where);
  } else if (!sink_.write(text, error_)) {
    stop_printing(where);
  }
}

inline void LineBufferedOutput::print_then_flush(std::string_view text, SourceLocation where) {
  if (!pending_.empty()) {
    print_then_flush_held(text, where);
  } else if (!sink_.write(text, error_)) {
    stop_flushing(where);
  }
}

}  // namespace ad
