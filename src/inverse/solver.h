// Inverse of the AD curve: given an AD value, find an x that produces it.
//
// Three stages, each a fallback for the one before:
//   1. the closed-form root of the quadratic piece (x > 6.57),
//   2. Newton's method on the cubic piece from eight fixed start points,
//   3. bisection of the cubic piece over [0, 6.57].
// Because stage 1 comes first, every AD the quadratic piece reaches is
// answered there, even when the cubic piece also reaches it.
#pragma once

#include <optional>

namespace ad {

// An x from stage 2 or 3 is taken only when its AD on the cubic piece is
// within this bound of the value sought. Stage 1's closed form needs no such
// check.
inline constexpr double residual_bound = 1.0;

// An x whose AD is the given value, or nothing when no stage finds one
// (AD above the quadratic's apex, +infinity, NaN). solve_x goes on to stages
// 2 and 3 only for an AD inside the cubic's range on (0, 6.57] (about 13490
// to 216296.86), the only values they could solve; since stage 1 answers
// every AD up to the apex, in practice they are never reached from here.
std::optional<double> solve_x(double ad);

// Stage 1: the root of -377.8 x^2 + 26040 x + 51120 = ad that lies above
// 6.57, the rising-side root first. Nothing when there are no real roots or
// neither lies above 6.57.
std::optional<double> solve_quadratic_region(double ad);

// Stage 2, one start point: Newton's method on ad_cubic(x) = ad from x0,
// yielding x only when it lies in (0, 6.57] and reproduces ad.
std::optional<double> newton_cubic_region(double ad, double x0);

// Stage 3: bisection of ad_cubic(x) - ad over [0, 6.57]. It does not check
// that a sign change exists; with none it returns just under 6.57.
double bisect_cubic_region(double ad);

}  // namespace ad
