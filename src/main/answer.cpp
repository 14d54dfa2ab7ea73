#include "main/answer.h"

#include <optional>

#include "inverse/solver.h"
#include "main/format_number.h"
#include "main/parse_number.h"

namespace ad {

bool is_quit_word(std::string_view trimmed) { return trimmed == "q" || trimmed == "Q"; }

void answer_line(std::string_view trimmed, std::string& line) {
  const std::optional<double> ad = parse_number(trimmed);
  const std::optional<double> x = ad ? solve_x(*ad) : std::nullopt;
  if (!ad) {
    line.assign(not_a_number_line);
  } else if (!x) {
    line.assign(no_solution_line);
  } else {
    line.assign(answer_prefix);
    line += format_fixed(*x, 6);
    line += '\n';
  }
}

std::string answer_line(std::string_view trimmed) {
  std::string line;
  answer_line(trimmed, line);
  return line;
}

}  // namespace ad
