#include "curve/ad_model.h"

#include <cmath>

namespace ad {
namespace {

constexpr double cubic_x3 = -5.732;
constexpr double cubic_x2 = 131.5;  // subtracted
constexpr double cubic_x1 = 31980.0;

constexpr double slope_x2 = -17.196;
constexpr double slope_x1 = 263.0;  // subtracted
constexpr double slope_x0 = 31980.0;

constexpr double quadratic_x2 = -377.8;
constexpr double quadratic_x1 = 26040.0;
constexpr double quadratic_x0 = 51120.0;

}  // namespace

double ad_cubic_without_constant(double x) {
  // The powers come from the C library, not from repeated multiplication.
  const double p3 = std::pow(x, 3.0);
  double t = cubic_x3 * p3;
  const double p2 = std::pow(x, 2.0);
  t = t - cubic_x2 * p2;
  return t + cubic_x1 * x;
}

double ad_cubic(double x) { return ad_cubic_without_constant(x) + cubic_constant_term; }

double ad_cubic_slope(double x) {
  const double p2 = std::pow(x, 2.0);
  double t = slope_x2 * p2;
  t = t - slope_x1 * x;
  return t + slope_x0;
}

double ad_quadratic(double x) {
  // The square is two multiplications in this order; pow is not used here.
  double t = (quadratic_x2 * x) * x;
  t = t + quadratic_x1 * x;
  return t + quadratic_x0;
}

}  // namespace ad
