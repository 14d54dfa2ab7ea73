/*
 * Writes each row to two sinks at once: the value streams into the CSV as its pieces come, and the
 * row's end adds the answer to both. The answer is cut out of the dialogue's printed line, so this
 * code depends on that line's prefix and indent.
 */
#include "main/dialogue/answer_table.h"

#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/texts.h"

namespace ad {
namespace {

// The indent of every answer line.
constexpr std::string_view indent = "  ";

std::string_view without_prefix(std::string_view text, std::string_view prefix) {
  return text.starts_with(prefix) ? text.substr(prefix.size()) : text;
}

}  // namespace

std::string_view answer_column_text(std::string_view answer_line) {
  // The longer prefix is tried first: taking only the indent off "  x = 11.464527\n" would leave
  // "x = " in the column.
  std::string_view text = answer_line.starts_with(texts::answer_prefix)
                              ? answer_line.substr(texts::answer_prefix.size())
                              : without_prefix(answer_line, indent);
  if (text.ends_with('\n')) {
    text.remove_suffix(1);
  }
  return text;
}

// A failed write is the same fatal stop as standard output's.
void AnswerTable::write(ByteSink& sink, std::string_view bytes, SourceLocation where) {
  // Empty pieces, such as what follows a quote that ends the value, never reach the sink.
  if (!bytes.empty() && !sink.write(bytes, error_)) {
    raise_fatal_stop(FatalStop(FatalStop::Operation::printing, error_, where));
  }
}

void AnswerTable::open_value(SourceLocation where) {
  if (!value_open_) {
    write(csv_, "\"", where);
    value_open_ = true;
  }
}

// Each quote in the value is doubled.
void AnswerTable::add_value(std::string_view piece, SourceLocation where) {
  open_value(where);
  for (std::size_t quote; (quote = piece.find('"')) != std::string_view::npos;
       piece.remove_prefix(quote + 1)) {
    write(csv_, piece.substr(0, quote + 1), where);
    write(csv_, "\"", where);
  }
  write(csv_, piece, where);
}

void AnswerTable::end_row(std::string_view answer_line, SourceLocation where) {
  open_value(where);
  const std::string_view answer = answer_column_text(answer_line);
  // The answer is not quoted, so its text must hold no comma or quote.
  write(csv_, "\",", where);
  write(csv_, answer, where);
  write(csv_, "\r\n", where);
  write(column_, answer, where);
  write(column_, "\n", where);
  value_open_ = false;
  // Counted last, so a row cut short by a failed write is not included.
  ++rows_;
}

}  // namespace ad
