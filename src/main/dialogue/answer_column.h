// The answer column: one line per input line, the answer's text alone
// ("11.464527", "无效输入，请输入数字"; an empty line for the quit word), so
// that pasted beside the values it reads as their answers. With a decimal
// comma ("11,464527"), for a spreadsheet whose numbers are written so.
#pragma once

#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_writer.h"
#include "main/streams/streams.h"

namespace ad {

class AnswerColumn final : public AnswerWriter {
 public:
  AnswerColumn(ByteSink& sink, std::string_view name, DecimalMark mark)
      : sink_(sink), name_(name), mark_(mark) {}
  void given(std::string_view /*piece*/) override {}
  void answered(const Answer& answer) override;
  // "x": the answers' column is named after what it holds.
  void named() override;

 private:
  ByteSink& sink_;
  std::string_view name_;  // the sink's, for a report
  DecimalMark mark_;
  AnswerTextRoom room_;
};

}  // namespace ad
