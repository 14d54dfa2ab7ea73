#include "main/self_test.h"

#include <array>
#include <cmath>
#include <string_view>

#include "curve/ad_model.h"
#include "inverse/solver.h"
#include "main/answer.h"
#include "main/format_number.h"

namespace ad {
namespace {

struct SampleCase {
  std::string_view header;
  double x;
  double (*forward)(double);
};

constexpr std::array<SampleCase, 2> sample_cases = {{
    {"测试三次方程区域 (x <= 6.57):", 5.0, ad_cubic},
    {"测试二次方程区域 (x > 6.57):", 10.0, ad_quadratic},
}};

}  // namespace

void print_self_test(LineBufferedOutput& out) {
  for (const SampleCase& sample : sample_cases) {
    out.print("\n");
    out.print(std::string(sample.header) + "\n");
    const double ad = sample.forward(sample.x);
    out.print("  原始 x = " + format_shortest(sample.x) + "\n");
    out.print("  计算 AD = " + format_fixed(ad, 2) + "\n");
    // Both sample ADs lie below the quadratic's apex, where solve_x always
    // answers; a missing answer would print as the no-solution line.
    if (const std::optional<double> xs = solve_x(ad)) {
      out.print("  反解 x = " + format_fixed(*xs, 6) + "\n");
      out.print("  误差 = " + format_fixed(std::fabs(*xs - sample.x), 6) + "\n");
    } else {
      out.print(std::string(no_solution_line));
    }
  }
}

}  // namespace ad
