#include "main/decimal_to_double.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace ad {
namespace {

// 0.1 * 10^311 = 1e310 is above the largest double; 0.99... * 10^-324 is
// below half the smallest subnormal (2.47e-324).
constexpr std::int64_t overflow_exponent = 311;
constexpr std::int64_t underflow_exponent = -324;

// Powers of ten that are exact doubles.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr std::int64_t max_exact_power = 22;
constexpr std::uint64_t max_exact_integer = std::uint64_t{1} << 53;

// Short numbers (the ones people type): an integer of at most 53 bits times
// or divided by an exact power of ten is one correctly rounded IEEE
// operation on two exact operands.
bool convert_short(const BoundedDecimal& decimal, std::int64_t exponent, double& value) {
  if (decimal.count > BoundedDecimal::max_leading_digits || decimal.inexact) {
    return false;
  }
  const std::uint64_t integer = decimal.leading_value;
  const std::int64_t power = exponent - static_cast<std::int64_t>(decimal.count);
  if (integer > max_exact_integer || power < -max_exact_power || power > max_exact_power) {
    return false;
  }
  const double exact = static_cast<double>(integer);
  value = power < 0 ? exact / exact_powers_of_ten[-power] : exact * exact_powers_of_ten[power];
  return true;
}

// The general case through from_chars, on a compact text whose exponent is
// small: "0.<digits>[1]e<exponent>".
double convert_long(const BoundedDecimal& decimal, std::int64_t exponent) {
  std::array<char, 2 + BoundedDecimal::max_digits + 1 + 1 + 24> text;
  char* out = text.data();
  *out++ = '0';
  *out++ = '.';
  if (decimal.count <= BoundedDecimal::max_leading_digits) {
    out = std::to_chars(out, text.data() + text.size(), decimal.leading_value).ptr;
  } else {
    std::size_t count = decimal.count;
    while (!decimal.inexact && decimal.digits[count - 1] == '0') {
      --count;  // trailing zeros change nothing: the exponent places the point
    }
    out = std::copy_n(decimal.digits.data(), count, out);
  }
  if (decimal.inexact) {
    *out++ = '1';  // stands for the non-zero digits that were dropped
  }
  *out++ = 'e';
  out = std::to_chars(out, text.data() + text.size(), exponent).ptr;

  double value = 0.0;
  const auto [end, error] = std::from_chars(text.data(), out, value);
  if (error == std::errc::result_out_of_range) {
    // from_chars stores nothing beyond the doubles: above them (a positive
    // exponent: the value is at least 1) infinity, below them zero.
    return exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (error != std::errc() || end != out) {
    return std::numeric_limits<double>::quiet_NaN();  // cannot happen: the text is well formed
  }
  return value;
}

}  // namespace

double decimal_to_double(const BoundedDecimal& decimal, std::int64_t exponent) {
  double magnitude = 0.0;
  if (decimal.count == 0) {
    magnitude = 0.0;
  } else if (convert_short(decimal, exponent, magnitude)) {
    // done
  } else if (exponent >= overflow_exponent) {
    magnitude = std::numeric_limits<double>::infinity();
  } else if (exponent <= underflow_exponent) {
    magnitude = 0.0;
  } else {
    magnitude = convert_long(decimal, exponent);
  }
  return decimal.negative ? -magnitude : magnitude;
}

}  // namespace ad
