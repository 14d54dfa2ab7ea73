#include "main/dialogue/answer.h"

#include <algorithm>
#include <optional>
#include <span>

#include "inverse/solver.h"

namespace ad {

std::string_view answer_line(double ad, AnswerText& room) {
  const std::optional<double> x = solve_x(ad);
  if (!x) {
    return texts::no_solution_line;
  }
  const std::span<char> text(room);
  char* const prefix_end = std::copy(texts::answer_prefix.begin(), texts::answer_prefix.end(), text.data());
  // Room for the line feed stays after the number.
  const std::string_view number =
      write_fixed(*x, 6, text.subspan(texts::answer_prefix.size(), fixed_text_room(6)));
  prefix_end[number.size()] = '\n';
  return std::string_view(text.data(), texts::answer_prefix.size() + number.size() + 1);
}

}  // namespace ad
