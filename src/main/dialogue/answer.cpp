#include "main/dialogue/answer.h"

#include <algorithm>
#include <optional>

#include "inverse/solver.h"
#include "main/dialogue/texts.h"

namespace ad {

Answer answer_to(const ScannedLine& line) {
  switch (line.kind) {
    case ScannedLine::Kind::quit:
      return {Answer::Kind::quit};
    case ScannedLine::Kind::not_a_number:
      return {Answer::Kind::not_a_number};
    case ScannedLine::Kind::number:
      break;
  }
  const std::optional<double> x = solve_x(line.value);
  return x ? Answer{Answer::Kind::x, *x} : Answer{Answer::Kind::no_solution};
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
  const std::string_view number = write_fixed(answer.x, 6, room);
  if (mark == DecimalMark::comma) {
    const std::span<char> digits(room.data() + (number.data() - room.data()), number.size());
    std::replace(digits.begin(), digits.end(), '.', ',');
  }
  return number;
}

}  // namespace ad
