/*
 * Pins both curve pieces and the cubic's slope to worked values, compares them at the boundary and
 * feeds them non-finite input. EXPECT_EQ on a double compares to the last bit, so merely
 * reordering the model's arithmetic can fail a test here; the EXPECT_NEAR figures are rounded.
 */
#include "curve/ad_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using ad::ad_cubic;
using ad::ad_cubic_slope;
using ad::ad_quadratic;

TEST(AdModel, WorkedValuesAreExact) {
  EXPECT_EQ(ad_cubic(5.0), 169386.0);
  EXPECT_EQ(ad_quadratic(10.0), 273740.0);
  EXPECT_EQ(ad_cubic(0.0), 13490.0);
  EXPECT_EQ(ad_cubic_slope(0.0), 31980.0);
  EXPECT_EQ(ad_quadratic(0.0), 51120.0);
}

TEST(AdModel, PiecesJumpDownAtTheBoundary) {
  // The double that the quadratic gives at 6.57 is pinned: the solver's
  // boundary behaviour depends on it to the last bit.
  EXPECT_EQ(ad_quadratic(ad::region_boundary), 205895.10078);
  EXPECT_NEAR(ad_cubic(ad::region_boundary), 216296.858, 1e-3);
  EXPECT_NEAR(ad_cubic(ad::region_boundary) - ad_quadratic(ad::region_boundary), 10401.76, 1e-2);
  EXPECT_NEAR(ad_cubic_slope(ad::region_boundary), 29509.8, 0.1);
}

// Exact equality relies on the constant being added last, as a rounding step of its own. Points
// above 6.57 are included because the cubic is evaluated there too, without a range check.
TEST(AdModel, CubicIsItsVariablePartPlusTheConstant) {
  for (const double x : {-3.5, 0.0, 0.1, 1.0, 2.5, 5.0, 6.5, 6.57, 17.0, 1e5}) {
    EXPECT_EQ(ad_cubic(x), ad::ad_cubic_without_constant(x) + ad::cubic_constant_term) << x;
  }
}

TEST(AdModel, SlopeMatchesTheCubicNumerically) {
  for (const double x : {0.5, 3.0, 6.0, 30.0}) {
    const double h = 1e-4;
    // The error of a central difference shrinks with h squared; at h = 1e-4 it and the rounding
    // noise stay far below the 1e-3 allowed.
    const double central = (ad_cubic(x + h) - ad_cubic(x - h)) / (2 * h);
    EXPECT_NEAR(ad_cubic_slope(x), central, 1e-3) << x;
  }
}

TEST(AdModel, NonFiniteArgumentsPassThroughUnchecked) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(ad_cubic(nan)));
  EXPECT_TRUE(std::isnan(ad_cubic_slope(nan)));
  EXPECT_TRUE(std::isnan(ad_quadratic(nan)));
  EXPECT_EQ(ad_cubic(1e200), -inf);            // -5.732 x^3 overflows first
  EXPECT_TRUE(std::isnan(ad_cubic(-1e200)));   // +inf - inf
  EXPECT_TRUE(std::isnan(ad_quadratic(inf)));  // -inf + inf
}

}  // namespace
