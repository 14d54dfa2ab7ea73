/*
 * Solves one AD value for x and builds the line to print; the text overload parses first and hands
 * a parsed number to the numeric one.
 */
#include "main/answer.h"

#include <optional>

#include "inverse/solver.h"
#include "main/format_number.h"
#include "main/parse_number.h"
#include "main/texts.h"

namespace ad {

void answer_line(double ad, std::string& line) {
  const std::optional<double> x = solve_x(ad);
  if (!x) {
    line.assign(texts::no_solution_line);
    return;
  }
  // Assigning first drops the previous answer from the reused string.
  line.assign(texts::answer_prefix);
  line += format_fixed(*x, 6);
  line += '\n';
}

std::string answer_line(std::string_view trimmed) {
  std::string line;
  if (const std::optional<double> ad = parse_number(trimmed)) {
    answer_line(*ad, line);
  } else {
    line.assign(texts::not_a_number_line);
  }
  return line;
}

}  // namespace ad
