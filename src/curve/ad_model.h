// The empirical AD curve: a cubic piece for x <= 6.57 and a quadratic piece
// above it. Every function is total over doubles (NaN and infinities pass
// through IEEE arithmetic unchecked) and evaluates in a fixed order so that
// results are bit-for-bit reproducible: build with -ffp-contract=off and keep
// pow a real library call.
#pragma once

namespace ad {

// x at which the cubic piece hands over to the quadratic piece.
inline constexpr double region_boundary = 6.57;

// Constant term of the cubic piece.
inline constexpr double cubic_constant_term = 13490.0;

// Cubic piece: -5.732 x^3 - 131.5 x^2 + 31980 x + 13490.
double ad_cubic(double x);

// The cubic piece without its constant term, evaluated exactly as ad_cubic
// evaluates it: ad_cubic(x) == ad_cubic_without_constant(x) + 13490.
double ad_cubic_without_constant(double x);

// Derivative of the cubic piece: -17.196 x^2 - 263 x + 31980.
double ad_cubic_slope(double x);

// Quadratic piece: -377.8 x^2 + 26040 x + 51120.
double ad_quadratic(double x);

}  // namespace ad
