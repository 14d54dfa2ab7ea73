#include "main/dialogue/self_test.h"

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

#include "curve/ad_model.h"
#include "inverse/solver.h"
#include "main/dialogue/texts.h"
#include "main/number/format_number.h"

namespace ad {
namespace {

struct SampleCase {
  std::string_view header;
  double x;
  double (*forward)(double);
};

constexpr std::array<SampleCase, 2> sample_cases = {{
    {texts::cubic_region_header, 5.0, ad_cubic},
    {texts::quadratic_region_header, 10.0, ad_quadratic},
}};

std::string line(std::string_view label, const std::string& value) {
  std::string text(label);
  text += value;
  text += '\n';
  return text;
}

}  // namespace

void print_self_test(LineBufferedOutput& out) {
  for (const SampleCase& sample : sample_cases) {
    out.print("\n");
    out.print(line(sample.header, ""));
    const double ad = sample.forward(sample.x);
    out.print(line(texts::sample_x_label, format_shortest(sample.x)));
    out.print(line(texts::computed_ad_label, format_fixed(ad, 2)));
    // Both sample ADs lie below the quadratic's apex, where solve_x always
    // answers; a missing answer would print as the no-solution line.
    if (const std::optional<double> xs = solve_x(ad)) {
      out.print(line(texts::solved_x_label, format_fixed(*xs, 6)));
      out.print(line(texts::error_label, format_fixed(std::fabs(*xs - sample.x), 6)));
    } else {
      out.print(texts::no_solution_line);
    }
  }
}

}  // namespace ad
