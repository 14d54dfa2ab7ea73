// A writer of answers: the bytes of one form in which the answers go out
// (the console's text, the answer column, the CSV, ...). A session hands
// every writer it holds the same two things for each line: the line as it
// was given, in pieces as they come (a line has no length limit, so it is
// never held whole), then its answer (or, for a table's header, that it named
// the column).
#pragma once

#include <string_view>

#include "main/dialogue/answer.h"

namespace ad {

class AnswerWriter {
 public:
  AnswerWriter() = default;
  AnswerWriter(const AnswerWriter&) = delete;
  AnswerWriter& operator=(const AnswerWriter&) = delete;

  // More of the current line as given, without its line end.
  virtual void given(std::string_view piece) = 0;
  // The line has ended, and this is its answer.
  virtual void answered(const Answer& answer) = 0;
  // The line has ended, and it was no value but a table's header, the name
  // of the column the values are in: it gets the answers' column name.
  virtual void named() = 0;

 protected:
  ~AnswerWriter() = default;
};

}  // namespace ad
