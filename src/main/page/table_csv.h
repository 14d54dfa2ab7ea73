// A table given back whole, as CSV: every cell as it was (its quotes, its
// separator), with a column x right after the AD column, the x in the
// table's decimal mark, and each row ended by CR LF. The table's session
// hands it the records' bytes as given and tells it where the AD cell ends;
// the answer (or, in the header row, the column's name) goes in there.
#pragma once

#include <array>
#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_writer.h"
#include "main/streams/streams.h"

namespace ad {

class TableCsv final : public AnswerWriter {
 public:
  TableCsv(ByteSink& sink, std::string_view name, char separator, DecimalMark mark)
      : sink_(sink), name_(name), separator_(separator), mark_(mark) {}
  // Bytes of the record as given: its cells and separators.
  void raw(std::string_view bytes);
  // The record has ended.
  void record_end();
  void given(std::string_view /*piece*/) override {}
  // Right after the AD cell: the separator and the answer.
  void answered(const Answer& answer) override;
  void named() override;

 private:
  void add_cell(std::string_view text);
  void write(std::string_view bytes);

  ByteSink& sink_;
  std::string_view name_;  // the sink's, for a report
  char separator_;
  DecimalMark mark_;
  AnswerTextRoom room_;
};

}  // namespace ad
