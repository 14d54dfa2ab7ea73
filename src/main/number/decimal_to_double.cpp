#include "main/number/decimal_to_double.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "portability/portability.h"  // AD_HAVE_FLOATING_FROM_CHARS

namespace ad {
namespace {

// 0.1 * 10^311 = 1e310 is above the largest double; 0.99... * 10^-324 is
// below half the smallest subnormal (2.47e-324).
constexpr std::int64_t overflow_exponent = 311;
constexpr std::int64_t underflow_exponent = -324;

// The general case through from_chars, on a compact text whose exponent is
// small: "0.<digits>[1]e<exponent>".
double convert_long(const BoundedDecimal& decimal, std::int64_t exponent) {
  std::array<char, 2 + BoundedDecimal::max_digits + 1 + 1 + 24 + 1> text;  // and a NUL for strtod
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

#if AD_HAVE_FLOATING_FROM_CHARS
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
#else
  // A C++ library without a floating-point from_chars (libc++ before LLVM
  // 20): the C library's strtod, which is just as exact here. glibc's, musl's,
  // macOS's and FreeBSD's round correctly, ties to even, however many digits
  // come; the program never calls setlocale, so the "C" locale's point is the
  // one strtod reads; and out of range it returns the infinity or the zero
  // (or the subnormal) that the rounding gives, which is the value wanted.
  *out = '\0';
  return std::strtod(text.data(), nullptr);
#endif
}

}  // namespace

double decimal_to_double_in_general(const BoundedDecimal& decimal, std::int64_t exponent) {
  double magnitude = 0.0;
  if (decimal.count == 0) {
    magnitude = 0.0;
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
