// A decimal number of any length held in bounded form, and its exact
// conversion to the nearest double.
//
// Beyond the 768th significant digit a digit can only matter through whether
// some non-zero digit follows: every double and every midpoint between two
// doubles has at most 767 significant digits, so a text that goes on beyond
// its first max_digits significant digits lies strictly between two values
// that round alike once one non-zero digit stands for the rest.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "main/number/powers_of_ten.h"

namespace ad {

struct BoundedDecimal {
  static constexpr std::size_t max_digits = 800;
  // Up to this many digits live only in leading_value (10^19 < 2^64): the
  // short numbers people type never touch the digit array.
  static constexpr std::size_t max_leading_digits = 19;

  bool negative = false;
  // How many significant digits were kept (the first of them not 0); 0 when
  // the number is zero.
  std::size_t count = 0;
  // The first min(count, max_leading_digits) digits as an integer.
  std::uint64_t leading_value = 0;
  // All kept digits as ASCII, once count exceeds max_leading_digits.
  std::array<char, max_digits> digits;
  bool inexact = false;  // a non-zero digit beyond the first max_digits was dropped
};

// The nearest double to 0.d1d2d3... times 10^exponent, ties to even; too
// large gives an infinity and too small a zero of the number's sign (or a
// subnormal). The exponent may lie far beyond any double's range.
inline double decimal_to_double(const BoundedDecimal& decimal, std::int64_t exponent);

// The same for every number; decimal_to_double takes the short ones itself.
double decimal_to_double_in_general(const BoundedDecimal& decimal, std::int64_t exponent);

// Inline for the short numbers people type: an integer of at most 53 bits
// times or divided by an exact power of ten is one correctly rounded IEEE
// operation on two exact operands.
inline double decimal_to_double(const BoundedDecimal& decimal, std::int64_t exponent) {
  constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;
  constexpr std::uint64_t max_exact_power = 22;
  // At most max_leading_digits digits were kept, so none was dropped.
  const std::uint64_t power_offset =
      static_cast<std::uint64_t>(exponent - static_cast<std::int64_t>(decimal.count)) + max_exact_power;
  if (decimal.count - 1 < BoundedDecimal::max_leading_digits && decimal.leading_value <= max_exact_integer &&
      power_offset <= 2 * max_exact_power) {
    // Below 2^53, the integer converts exactly through a signed one.
    const auto exact = static_cast<double>(static_cast<std::int64_t>(decimal.leading_value));
    const double magnitude = power_offset < max_exact_power
                                 ? exact / exact_double_powers_of_ten[max_exact_power - power_offset]
                                 : exact * exact_double_powers_of_ten[power_offset - max_exact_power];
    return decimal.negative ? -magnitude : magnitude;
  }
  return decimal_to_double_in_general(decimal, exponent);
}

}  // namespace ad
