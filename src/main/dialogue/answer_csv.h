// The answers as CSV (RFC 4180, CR LF): a row per input line, the line as
// given, quoted, then its answer's text. With a decimal point, the fields
// are parted by commas; with a decimal comma, by semicolons, as spreadsheets
// that write numbers so read them.
//
// A line arrives in pieces (it may be longer than any piece), so its field
// is always quoted: nothing about it has to be known before it is written,
// and only bounded state lives between pieces. The answers' texts hold no
// quote, comma or semicolon, and need no quotes.
#pragma once

#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_writer.h"
#include "main/streams/streams.h"

namespace ad {

class AnswerCsv final : public AnswerWriter {
 public:
  AnswerCsv(ByteSink& sink, std::string_view name, DecimalMark mark)
      : sink_(sink), name_(name), mark_(mark) {}
  void given(std::string_view piece) override;
  void answered(const Answer& answer) override;
  // The header row: the name given, then "x".
  void named() override;

 private:
  void write(std::string_view bytes);
  void end_row(std::string_view answer);
  void open_value();

  ByteSink& sink_;
  std::string_view name_;  // the sink's, for a report
  DecimalMark mark_;
  bool value_open_ = false;
  AnswerTextRoom room_;
};

}  // namespace ad
