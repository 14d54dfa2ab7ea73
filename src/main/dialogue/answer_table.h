// The answers of a run of input lines as a table, row for row beside the
// lines that asked them, written as they come:
//
//   - the answer column: one line per input line, the x as the dialogue
//     prints it after "x = " (11.464527, inf), or the dialogue's own text
//     for that line (无效输入，请输入数字, 无解，该 AD 值超出曲线范围);
//   - CSV (RFC 4180, CR LF): the line as given, quoted, then its answer.
//
// A value arrives in pieces (a line may be longer than any piece), so its
// field is always quoted: nothing about it has to be known before it is
// written, and only bounded state lives between pieces.
#pragma once

#include <cstddef>
#include <string_view>

#include "main/streams/streams.h"
#include "portability/portability.h"

namespace ad {

// The answer column's text for one answer line of the dialogue ("  x =
// 11.464527\n" gives "11.464527"; "  无效输入，请输入数字\n" gives
// "无效输入，请输入数字").
std::string_view answer_column_text(std::string_view answer_line);

class AnswerTable {
 public:
  // `column` takes the answer column, `csv` the rows of the file.
  AnswerTable(ByteSink& column, ByteSink& csv) : column_(column), csv_(csv) {}
  // More of the value on the current row: its bytes as given, without the
  // line's end.
  void add_value(std::string_view piece, SourceLocation where = SourceLocation::current());
  // Ends the row with the answer the dialogue printed for it.
  void end_row(std::string_view answer_line, SourceLocation where = SourceLocation::current());
  // Rows ended so far.
  std::size_t rows() const { return rows_; }

 private:
  void write(ByteSink& sink, std::string_view bytes, SourceLocation where);
  void open_value(SourceLocation where);

  ByteSink& column_;
  ByteSink& csv_;
  bool value_open_ = false;
  std::size_t rows_ = 0;
  IoError error_;
};

}  // namespace ad
