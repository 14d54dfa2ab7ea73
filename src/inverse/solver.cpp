#include "inverse/solver.h"

#include <array>
#include <cmath>

#include "curve/ad_model.h"

namespace ad {
namespace {

// Closed form of -377.8 x^2 + 26040 x + 51120 = ad.
constexpr double x1_coefficient_squared = 678081600.0;  // 26040^2
constexpr double four_x2_coefficient = -1511.2;         // 4 * -377.8
constexpr double two_x2_coefficient = -755.6;           // 2 * -377.8
constexpr double negated_x1_coefficient = -26040.0;
constexpr double quadratic_constant = 51120.0;

// D = 26040^2 - 4 * -377.8 * (51120 - ad), scaled by 2^-64 so that it stays
// finite for every finite ad; sqrt(D) is then sqrt(scaled) * 2^32 exactly.
constexpr double discriminant_scale = 0x1p-64;
constexpr double root_scale = 0x1p32;

constexpr std::array<double, 8> newton_start_points = {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 6.5};
constexpr int iteration_budget = 100;
constexpr double tolerance = 1e-10;
constexpr double flat_slope_nudge = 0.001;

// Stages 2 and 3 accept only an x in (0, 6.57], where the cubic rises from
// 13490 to about 216296.86, and only if it reproduces ad within the residual
// bound. No AD outside these limits (nor NaN) can be solved there, so those
// stages are skipped for it: the answer is the same without their up to 800
// Newton passes.
constexpr double cubic_region_lowest_solvable = 13480.0;
constexpr double cubic_region_highest_solvable = 216300.0;

bool reproduces(double x, double ad) { return std::fabs(ad_cubic(x) - ad) < residual_bound; }

// Stages 2 and 3.
std::optional<double> solve_cubic_region(double ad);

}  // namespace

std::optional<double> solve_quadratic_region(double ad) {
  const double d = x1_coefficient_squared - (four_x2_coefficient * (quadratic_constant - ad));
  if (d < 0.0) {
    return std::nullopt;
  }
  double s = std::sqrt(d);
  if (std::isinf(d) && std::isfinite(ad)) {
    // The product overflowed although ad is finite: take the same square
    // root on scaled values, so that a finite ad always gets a finite x.
    const double scaled = x1_coefficient_squared * discriminant_scale -
                          (four_x2_coefficient * ((quadratic_constant - ad) * discriminant_scale));
    s = std::sqrt(scaled) * root_scale;
  }
  const double x1 = (negated_x1_coefficient + s) / two_x2_coefficient;
  const double x2 = (negated_x1_coefficient - s) / two_x2_coefficient;
  if (x1 > region_boundary) {
    return x1;
  }
  if (x2 > region_boundary) {
    return x2;
  }
  return std::nullopt;
}

std::optional<double> newton_cubic_region(double ad, double x0) {
  const double k = ad - cubic_constant_term;
  double x = x0;
  for (int pass = 0; pass < iteration_budget; ++pass) {
    const double g = ad_cubic_without_constant(x);
    const double d = ad_cubic_slope(x);
    if (std::fabs(d) < tolerance) {
      x = flat_slope_nudge + x;
      continue;
    }
    const double xn = x - (g - k) / d;
    const bool settled = std::fabs(xn - x) < tolerance;
    x = xn;
    if (settled) {
      break;
    }
  }
  if (x <= region_boundary && x > 0.0 && reproduces(x, ad)) {
    return x;
  }
  return std::nullopt;
}

double bisect_cubic_region(double ad) {
  double lo = 0.0;
  double hi = region_boundary;
  for (int pass = 0; pass < iteration_budget; ++pass) {
    const double mid = (lo + hi) / 2.0;
    const double f_mid = ad_cubic(mid);
    if (std::fabs(hi - lo) < tolerance) {
      return mid;
    }
    if ((f_mid - ad) * (ad_cubic(lo) - ad) < 0.0) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  return (lo + hi) / 2.0;
}

std::optional<double> solve_x(double ad) {
  if (const std::optional<double> x = solve_quadratic_region(ad)) {
    return x;
  }
  return solve_cubic_region(ad);
}

namespace {

std::optional<double> solve_cubic_region(double ad) {
  if (!(ad >= cubic_region_lowest_solvable && ad <= cubic_region_highest_solvable)) {
    return std::nullopt;
  }
  for (const double x0 : newton_start_points) {
    if (const auto x = newton_cubic_region(ad, x0)) {
      return x;
    }
  }
  // The bisection answers whether or not a root exists; keep its x only
  // when it really solves.
  const double x = bisect_cubic_region(ad);
  if (reproduces(x, ad)) {
    return x;
  }
  return std::nullopt;
}

}  // namespace

}  // namespace ad
