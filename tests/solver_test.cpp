#include "inverse/solver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "curve/ad_model.h"

namespace {

using ad::solve_x;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The AD at the quadratic's apex, where the discriminant is exactly zero.
constexpr double apex_ad = 499824.07623080997;
// What bisection returns when there is no sign change in [0, 6.57].
constexpr double bisection_without_root = 6.569999999952197;

struct SolvedCase {
  double ad;
  double x;
};

TEST(SolveX, AnswersFromTheQuadraticRegionFirst) {
  const SolvedCase cases[] = {
      {169386.0, 64.036951},      // the AD of x = 5: the falling-side root, not 5
      {300000.0, 11.464527},      // rising-side root
      {100000.0, 66.994134},      //
      {0.0, 70.835552},           //
      {-0.0, 70.835552},          //
      {-1000000.0, 97.469734},    //
      {apex_ad, 34.462679},       // D is exactly zero: x1 == x2
      {205895.10078, 62.355357},  // x1 is 6.569999999999997, not above 6.57
  };
  for (const auto& c : cases) {
    const auto x = solve_x(c.ad);
    ASSERT_TRUE(x.has_value()) << c.ad;
    EXPECT_NEAR(*x, c.x, 5e-7) << c.ad;
  }
  EXPECT_EQ(solve_x(273740.0), 10.0);  // exactly
}

TEST(SolveX, BoundaryOfTheQuadraticRegionIsStrict) {
  const double at_boundary = ad::ad_quadratic(ad::region_boundary);
  const auto x1_side = ad::solve_quadratic_region(std::nextafter(at_boundary, inf));
  ASSERT_TRUE(x1_side.has_value());
  EXPECT_EQ(*x1_side, 6.570000000000001);
}

TEST(SolveX, ApexIsTheLastAdWithASolution) {
  const auto at_apex = ad::solve_quadratic_region(apex_ad);
  ASSERT_TRUE(at_apex.has_value());
  EXPECT_NEAR(*at_apex, 34.462679, 5e-7);
  EXPECT_FALSE(ad::solve_quadratic_region(std::nextafter(apex_ad, inf)).has_value());
  EXPECT_FALSE(solve_x(std::nextafter(apex_ad, inf)).has_value());
}

TEST(SolveX, NoSolutionAboveTheApex) {
  for (const double ad : {500000.0, 1e6, 1e9, 1e300, std::numeric_limits<double>::max(), inf, nan}) {
    EXPECT_FALSE(solve_x(ad).has_value()) << ad;
    for (const double x0 : {0.0, 1.0, 2.0, 3.0, 4.0, 5.0, 6.0, 6.5}) {
      EXPECT_FALSE(ad::newton_cubic_region(ad, x0).has_value()) << ad << " from " << x0;
    }
    // The bisection still runs its course and lands just under 6.57.
    EXPECT_EQ(ad::bisect_cubic_region(ad), bisection_without_root) << ad;
  }
}

// solve_x skips stages 2 and 3 for an AD outside [13480, 216300]; that is
// sound only while the cubic stays inside those limits, less the residual
// bound, over (0, 6.57], where it rises steadily.
TEST(SolveX, CubicRegionCannotSolveOutsideItsRange) {
  EXPECT_GT(ad::ad_cubic(0.0) - ad::residual_bound, 13480.0);
  EXPECT_LT(ad::ad_cubic(ad::region_boundary) + ad::residual_bound, 216300.0);
  for (double x = 0.0; x <= ad::region_boundary; x += 0.01) {
    EXPECT_GT(ad::ad_cubic_slope(x), 29000.0) << x;
  }
  // Inside the range the cubic region does solve, when asked directly.
  for (const double ad : {13490.5, 100000.0, 216296.0}) {
    const double x = ad::bisect_cubic_region(ad);
    EXPECT_NEAR(ad::ad_cubic(x), ad, ad::residual_bound) << ad;
  }
}

TEST(SolveX, HugeNegativeAdGetsAFiniteRoot) {
  EXPECT_EQ(solve_x(-inf), inf);
  // Below about -1.19e305 the discriminant overflows; the root must still be
  // finite and continue the curve's trend.
  const double lowest = std::numeric_limits<double>::lowest();
  double previous = 0.0;
  for (const double ad : {-1e305, -1.18e305, -1.2e305, -1e306, -1e307, lowest}) {
    const auto x = solve_x(ad);
    ASSERT_TRUE(x.has_value()) << ad;
    ASSERT_TRUE(std::isfinite(*x)) << ad;
    EXPECT_GT(*x, previous) << ad;
    previous = *x;
    // The falling-side root, (26040 + sqrt(26040^2 + 1511.2 (51120 - ad))) / 755.6,
    // is dominated by sqrt(1511.2 * -ad) / 755.6 here, taken as two square
    // roots so that it does not overflow (long double may be double).
    const double reference = std::sqrt(1511.2) * std::sqrt(-ad) / 755.6;
    EXPECT_NEAR(*x / reference, 1.0, 1e-12) << ad;
  }
}

TEST(NewtonCubicRegion, ConvergesInsideTheCubicRange) {
  EXPECT_EQ(ad::newton_cubic_region(169386.0, 0.0), 5.0);
  const auto x = ad::newton_cubic_region(200000.0, 6.5);
  ASSERT_TRUE(x.has_value());
  EXPECT_NEAR(ad::ad_cubic(*x), 200000.0, ad::residual_bound);
  // Converges to about -97.89, outside (0, 6.57]: rejected.
  EXPECT_FALSE(ad::newton_cubic_region(1000000.0, 0.0).has_value());
  EXPECT_FALSE(ad::newton_cubic_region(nan, 0.0).has_value());
}

// The stage gives nothing outside (0, 6.57], even where Newton's method
// lands exactly: the cubic is 13490 at 0, so from x0 = 0 the first step
// stays at 0, which the region leaves out.
TEST(NewtonCubicRegion, GivesNothingOutsideTheCubicRegion) {
  ASSERT_EQ(ad::ad_cubic(0.0), 13490.0);
  EXPECT_FALSE(ad::newton_cubic_region(13490.0, 0.0).has_value());
  // Just above 0 the region takes the root.
  const auto x = ad::newton_cubic_region(ad::ad_cubic(1e-3), 0.0);
  ASSERT_TRUE(x.has_value());
  EXPECT_GT(*x, 0.0);
}

TEST(BisectCubicRegion, FindsTheRootWhenThereIsOne) {
  EXPECT_EQ(ad::bisect_cubic_region(169386.0), 4.999999999975044);
  // Below the cubic's range every pass moves lo as well.
  EXPECT_EQ(ad::bisect_cubic_region(0.0), bisection_without_root);
}

}  // namespace
