// A decimal number of any length held in bounded form, and its exact
// conversion to the nearest double.
//
// Beyond the 768th significant digit a digit can only matter through whether
// some non-zero digit follows: every double has at most 767 significant
// digits and every midpoint between two doubles at most 768 (the most, for
// one, (2^53 - 1) * 2^-1075), so a text that goes on beyond its first
// max_digits significant digits lies strictly between the same two midpoints
// as its kept digits followed by one non-zero digit standing for the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ad {

struct BoundedDecimal {
  // The most significant digits of a midpoint between two doubles; the
  // number tests compute it.
  static constexpr std::size_t longest_midpoint_digits = 768;
  static constexpr std::size_t max_digits = 800;
  static_assert(max_digits >= longest_midpoint_digits);

  bool negative = false;
  // How many significant digits were kept, the first of them not '0'; 0 when
  // the number is zero.
  std::size_t count = 0;
  std::array<char, max_digits> digits;  // the first `count` are ASCII digits
  bool inexact = false;                 // a non-zero digit beyond the first max_digits was dropped
};

// The nearest double to 0.d1d2d3... times 10^exponent, ties to even; too
// large gives an infinity and too small a zero of the number's sign (or a
// subnormal). The exponent may lie far beyond any double's range.
double decimal_to_double(const BoundedDecimal& decimal, std::int64_t exponent);

}  // namespace ad
