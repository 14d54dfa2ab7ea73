// Prints samples of the AD curve and the calculator's answers for a few AD
// levels, as gnuplot data blocks (separated by two blank lines):
//   0: the cubic piece on its region,     x  AD
//   1: the quadratic piece on its region, x  AD
//   2: the quadratic's apex,              x  AD
//   3: answers,                           AD  answered-x  label
//   4: the x = 5 sample on the cubic,     x  AD
//   5: the quadratic at the boundary,     x  AD  the x answered just below it
// Used by doc/plot-curve.sh to draw doc/curve.png.
#include <cstdio>

#include "curve/ad_model.h"
#include "inverse/solver.h"

namespace {

void end_block() { std::printf("\n\n"); }

}  // namespace

int main() {
  constexpr int steps = 400;
  std::printf("# cubic: x AD\n");
  for (int i = 0; i <= steps; ++i) {
    const double x = ad::region_boundary * i / steps;
    std::printf("%.6f %.6f\n", x, ad::ad_cubic(x));
  }
  end_block();

  std::printf("# quadratic: x AD\n");
  constexpr double x_max = 74.0;
  for (int i = 0; i <= steps; ++i) {
    const double x = ad::region_boundary + (x_max - ad::region_boundary) * i / steps;
    std::printf("%.6f %.6f\n", x, ad::ad_quadratic(x));
  }
  end_block();

  std::printf("# apex: x AD\n");
  const double apex_x = 26040.0 / 755.6;
  std::printf("%.6f %.6f\n", apex_x, ad::ad_quadratic(apex_x));
  end_block();

  std::printf("# answers: AD x label\n");
  for (const double ad : {50000.0, 169386.0, 300000.0, 450000.0}) {
    if (const auto x = ad::solve_x(ad)) {
      std::printf("%.6f %.6f \"AD %.0f → x = %.2f\"\n", ad, *x, ad, *x);
    }
  }
  end_block();

  std::printf("# the x = 5 sample: x AD\n");
  std::printf("%.6f %.6f\n", 5.0, ad::ad_cubic(5.0));
  end_block();

  // Below this AD the answer comes from the quadratic's falling side.
  std::printf("# the quadratic at the boundary: x AD answered-x\n");
  const double boundary_ad = ad::ad_quadratic(ad::region_boundary);
  if (const auto x = ad::solve_x(boundary_ad - 0.01)) {
    std::printf("%.6f %.6f %.6f\n", ad::region_boundary, boundary_ad, *x);
  }
  return 0;
}
