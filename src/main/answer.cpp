#include "main/answer.h"

#include <optional>

#include "inverse/solver.h"
#include "main/format_number.h"
#include "main/parse_number.h"

namespace ad {

bool is_quit_word(std::string_view trimmed) { return trimmed == "q" || trimmed == "Q"; }

std::string answer_line(std::string_view trimmed) {
  const std::optional<double> ad = parse_number(trimmed);
  if (!ad) {
    return std::string(not_a_number_line);
  }
  const std::optional<double> x = solve_x(*ad);
  if (!x) {
    return std::string(no_solution_line);
  }
  return std::string(answer_prefix) + format_fixed(*x, 6) + "\n";
}

}  // namespace ad
