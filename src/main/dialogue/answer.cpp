#include "main/dialogue/answer.h"

#include <algorithm>
#include <optional>

#include "inverse/solver.h"

namespace ad {

std::string_view answer_line(double ad, AnswerText& room) {
  const std::optional<double> x = solve_x(ad);
  if (!x) {
    return texts::no_solution_line;
  }
  char* out = std::copy(texts::answer_prefix.begin(), texts::answer_prefix.end(), room.data());
  out = write_fixed<6>(*x, out);
  *out++ = '\n';
  return std::string_view(room.data(), static_cast<std::size_t>(out - room.data()));
}

}  // namespace ad
