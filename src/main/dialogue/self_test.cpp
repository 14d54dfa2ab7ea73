#include "main/dialogue/self_test.h"

#include <array>
#include <cmath>
#include <optional>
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

// A labelled line: the label, the value and a line feed.
void print_line(LineBufferedOutput& out, std::string_view label, std::string_view value) {
  out.print(label);
  out.print(value);
  out.print("\n");
}

}  // namespace

void print_self_test(LineBufferedOutput& out) {
  for (const SampleCase& sample : sample_cases) {
    out.print("\n");
    out.print(sample.header);
    out.print("\n");
    const double ad = sample.forward(sample.x);
    print_line(out, texts::sample_x_label, format_shortest(sample.x));
    print_line(out, texts::computed_ad_label, format_fixed(ad, 2));
    // Both sample ADs lie below the quadratic's apex, where solve_x always
    // answers; if it ever did not, value() would throw and the run would
    // stop with its report rather than print a wrong block.
    const double xs = solve_x(ad).value();
    print_line(out, texts::solved_x_label, format_fixed(xs, 6));
    print_line(out, texts::error_label, format_fixed(std::fabs(xs - sample.x), 6));
  }
}

}  // namespace ad
