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
  std::copy(texts::answer_prefix.begin(), texts::answer_prefix.end(), room.data());
  const std::string_view number =
      write_fixed(*x, 6, std::span<char>(room).subspan(texts::answer_prefix.size(), fixed_text_room(6)));
  const std::size_t size = texts::answer_prefix.size() + number.size();
  room[size] = '\n';  // AnswerText keeps room for it after the number
  return std::string_view(room.data(), size + 1);
}

}  // namespace ad
