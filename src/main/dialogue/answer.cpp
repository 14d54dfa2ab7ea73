/*
 * Turns a scanned line into an Answer, then an Answer into display text. answer_to solves a number
 * and writes x once with a decimal point; answer_text hands that text back or copies it with a
 * comma. The texts of x are views into caller-owned rooms, which must outlive them.
 */
#include "main/dialogue/answer.h"

#include <algorithm>
#include <optional>

#include "inverse/solver.h"
#include "main/dialogue/texts.h"

namespace ad {

Answer x_answer(double x, AnswerTextRoom& room) { return {Answer::Kind::x, x, write_fixed(x, 6, room)}; }

Answer answer_to(const ScannedLine& line, AnswerTextRoom& room) {
  switch (line.kind) {
    case ScannedLine::Kind::quit:
      return {Answer::Kind::quit, 0.0, {}};
    case ScannedLine::Kind::not_a_number:
      return {Answer::Kind::not_a_number, 0.0, {}};
    case ScannedLine::Kind::number:
      break;
  }
  const std::optional<double> x = solve_x(line.value);
  return x ? x_answer(*x, room) : Answer{Answer::Kind::no_solution, 0.0, {}};
}

std::string_view answer_text(const Answer& answer, DecimalMark mark, AnswerTextRoom& room) {
  switch (answer.kind) {
    case Answer::Kind::quit:
      return {};
    case Answer::Kind::not_a_number:
      return texts::not_a_number;
    case Answer::Kind::no_solution:
      return texts::no_solution;
    case Answer::Kind::x:
      break;
  }
  if (mark == DecimalMark::point) {
    return answer.x_text;
  }
  // Point and comma are one byte each, so the length carries over: 11.464527 becomes 11,464527,
  // and inf passes unchanged.
  const std::string_view text = answer.x_text;
  char* const end = std::copy(text.begin(), text.end(), room.data());
  std::replace(room.data(), end, '.', ',');
  return std::string_view(room.data(), text.size());
}

}  // namespace ad
