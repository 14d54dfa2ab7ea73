/*
 * Streams each row to the sink without holding any of it; the only state between calls is whether
 * the quoted field is open. The first piece opens it, or the row's end does when no piece came, so
 * an empty line still gives "" as its field.
 */
#include "main/dialogue/answer_csv.h"

#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/texts.h"

namespace ad {
namespace {

constexpr bool needs_no_quotes(std::string_view text) {
  return text.find_first_of("\",;\r\n") == std::string_view::npos;
}
// Answers go out unquoted, so a text that would need quotes must not compile.
static_assert(needs_no_quotes(texts::not_a_number) && needs_no_quotes(texts::no_solution));

}  // namespace

void AnswerCsv::write(std::string_view bytes) { write_or_stop(sink_, name_, bytes); }

void AnswerCsv::open_value() {
  if (!value_open_) {
    write("\"");
    value_open_ = true;
  }
}

// Each quote in the value is doubled.
void AnswerCsv::given(std::string_view piece) {
  open_value();
  for (std::size_t quote; (quote = piece.find('"')) != std::string_view::npos;
       piece.remove_prefix(quote + 1)) {
    // a"b goes out as a", then ", then b.
    write(piece.substr(0, quote + 1));
    write("\"");
  }
  write(piece);
}

void AnswerCsv::answered(const Answer& answer) { end_row(answer_text(answer, mark_, room_)); }

void AnswerCsv::named() { end_row("x"); }

void AnswerCsv::end_row(std::string_view answer) {
  open_value();
  write(mark_ == DecimalMark::comma ? "\";" : "\",");
  write(answer);
  write("\r\n");
  value_open_ = false;
}

}  // namespace ad
