#include "main/number/decimal_to_double.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "main/number/internal_fault.h"
#include "portability/portability.h"  // decimal_text_to_double

namespace ad {
namespace {

// 0.1 * 10^311 = 1e310 is above the largest double; 0.99... * 10^-324 is
// below half the smallest subnormal (2.47e-324).
constexpr std::int64_t overflow_exponent = 311;
constexpr std::int64_t underflow_exponent = -324;

// Clinger's fast path, for the short numbers people type: up to 15 digits
// make an integer below 2^53, exact as a double, and so is every power of
// ten up to 10^22; one IEEE multiplication or division of two exact operands
// then rounds correctly. It buys 4.6 % of the CPU time of `bench/bench.py
// throughput` (median of 31 interleaved pairs; 198 instructions per line).
constexpr std::size_t exact_integer_digits = 15;
constexpr std::array<double, 23> exact_powers_of_ten = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr auto exact_power_limit = static_cast<std::int64_t>(exact_powers_of_ten.size()) - 1;

std::optional<double> exact_product(const BoundedDecimal& decimal, std::int64_t exponent) {
  // The value is integer * 10^scale.
  const std::int64_t scale = exponent - static_cast<std::int64_t>(decimal.count);
  if (decimal.count > exact_integer_digits || scale < -exact_power_limit || scale > exact_power_limit) {
    return std::nullopt;
  }
  std::uint64_t integer = 0;
  for (std::size_t i = 0; i < decimal.count; ++i) {
    integer = integer * 10 + static_cast<std::uint64_t>(decimal.digits[i] - '0');
  }
  const auto exact = static_cast<double>(integer);
  return scale < 0 ? exact / exact_powers_of_ten[static_cast<std::size_t>(-scale)]
                   : exact * exact_powers_of_ten[static_cast<std::size_t>(scale)];
}

// "0.", the kept digits, a "1" for the dropped ones, "e", the exponent (at
// most 20 characters), and one more character for the reader.
using DecimalText = std::array<char, 2 + BoundedDecimal::max_digits + 1 + 1 + 20 + 1>;

// Writes decimal as "0.<digits>[1]e<exponent>" and returns its end.
char* write_decimal_text(const BoundedDecimal& decimal, std::int64_t exponent, DecimalText& text) {
  char* out = std::copy_n("0.", 2, text.data());
  out = std::copy_n(decimal.digits.data(), decimal.count, out);
  if (decimal.inexact) {
    *out++ = '1';  // stands for the non-zero digits that were dropped
  }
  *out++ = 'e';
  // Cannot fail: the room above holds any 64-bit exponent.
  return std::to_chars(out, text.data() + text.size() - 1, exponent).ptr;
}

double magnitude(const BoundedDecimal& decimal, std::int64_t exponent) {
  if (decimal.count == 0 || exponent <= underflow_exponent) {
    return 0.0;
  }
  if (exponent >= overflow_exponent) {
    return std::numeric_limits<double>::infinity();
  }
  if (const std::optional<double> exact = exact_product(decimal, exponent)) {
    return *exact;
  }
  DecimalText text;
  char* const end = write_decimal_text(decimal, exponent, text);
  const std::optional<double> value = portability::decimal_text_to_double(text.data(), end, exponent > 0);
  if (!value) {
    internal_fault("decimal_to_double: the decimal text did not read whole");
  }
  return *value;
}

}  // namespace

double decimal_to_double(const BoundedDecimal& decimal, std::int64_t exponent) {
  const double value = magnitude(decimal, exponent);
  return decimal.negative ? -value : value;
}

}  // namespace ad
