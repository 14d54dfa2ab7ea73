// The console's text: the title, the self-test, the loop header, and for
// each line its answer line and the next prompt. On a page, where no
// terminal echoes what is typed, each line is echoed after its prompt too.
#pragma once

#include <array>
#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_writer.h"
#include "main/dialogue/line_buffered_output.h"
#include "main/dialogue/texts.h"

namespace ad {

class ConsoleText final : public AnswerWriter {
 public:
  enum class Echo : unsigned char { none, lines };

  ConsoleText(LineBufferedOutput& out, Echo echo) : out_(out), echo_(echo) {}
  // The title, the self-test, the loop header and the first prompt.
  void start();
  // The first prompt alone.
  void prompt();
  void given(std::string_view piece) override;
  // The answer line and the next prompt (flushed); nothing after a quit word.
  void answered(const Answer& answer) override;
  // A header is shown as it was given, and the next prompt.
  void named() override;

 private:
  // Room for the longest answer line: the echo's line feed (on a page), the
  // indent, "x = ", x, the line feed.
  using LineRoom = std::array<char, 1 + texts::answer_indent.size() + texts::x_label.size() +
                                        std::tuple_size_v<AnswerTextRoom> + 1>;

  std::string_view answer_line(const Answer& answer);

  LineBufferedOutput& out_;
  Echo echo_;
  AnswerTextRoom text_room_;
  LineRoom line_room_;
};

}  // namespace ad
