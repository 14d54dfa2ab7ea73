#include "main/dialogue/console_text.h"

#include <algorithm>
#include <span>

#include "main/dialogue/self_test.h"

namespace ad {

void ConsoleText::start() {
  out_.print(texts::title_line);
  out_.print(texts::rule_line);
  print_self_test(out_);
  out_.print("\n");
  out_.print(texts::rule_line);
  out_.print(texts::loop_header_line);
  prompt();
}

void ConsoleText::prompt() {
  out_.print(texts::prompt);
  out_.flush();
}

void ConsoleText::given(std::string_view piece) {
  if (echo_ == Echo::lines) {
    out_.print(piece);
  }
}

// The echo's line end and the answer line: one print; then the prompt, which
// a failed write of the answer line leaves unprinted.
void ConsoleText::answered(const Answer& answer) {
  if (answer.kind == Answer::Kind::quit) {
    if (echo_ == Echo::lines) {
      out_.print("\n");
    }
    return;
  }
  out_.print(answer_line(answer));
  prompt();
}

void ConsoleText::named() {
  if (echo_ == Echo::lines) {
    out_.print("\n");
  }
  prompt();
}

// "  x = 11.464527\n", or "  " and the answer's text, after the echo's line
// end on a page: built in one room.
std::string_view ConsoleText::answer_line(const Answer& answer) {
  char* end = line_room_.data();
  if (echo_ == Echo::lines) {
    *end++ = '\n';
  }
  end = std::copy(texts::answer_indent.begin(), texts::answer_indent.end(), end);
  if (answer.kind == Answer::Kind::x) {
    end = std::copy(texts::x_label.begin(), texts::x_label.end(), end);
    end = std::copy(answer.x_text.begin(), answer.x_text.end(), end);
  } else {
    const std::string_view text = answer_text(answer, DecimalMark::point, text_room_);
    end = std::copy(text.begin(), text.end(), end);
  }
  *end++ = '\n';
  return std::string_view(line_room_.data(), static_cast<std::size_t>(end - line_room_.data()));
}

}  // namespace ad
