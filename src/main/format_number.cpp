#include "main/format_number.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <system_error>

namespace ad {
namespace {

// Sign, the integer digits of the largest double, and the point.
constexpr int max_integer_text = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1;
// The shortest form of the smallest subnormal: "0." and 323 zeros before its digit.
constexpr int max_shortest_text = 1 + 2 - std::numeric_limits<double>::min_exponent10 + 20;

std::optional<std::string> format_special(double value) {
  if (std::isnan(value)) {
    return std::string("NaN");
  }
  if (std::isinf(value)) {
    return std::string(value < 0 ? "-inf" : "inf");
  }
  return std::nullopt;
}

template <typename... Options>
std::string to_text(double value, std::size_t capacity, Options... options) {
  std::string text(capacity, '\0');
  const auto [end, error] = std::to_chars(text.data(), text.data() + text.size(), value, options...);
  // The capacity covers every finite double, so to_chars cannot run short.
  text.resize(error == std::errc() ? static_cast<std::size_t>(end - text.data()) : 0);
  return text;
}

}  // namespace

std::string format_shortest(double value) {
  if (auto special = format_special(value)) {
    return *special;
  }
  return to_text(value, max_shortest_text, std::chars_format::fixed);
}

std::string format_fixed(double value, int digits) {
  if (auto special = format_special(value)) {
    return *special;
  }
  digits = digits < 0 ? 0 : digits;
  return to_text(value, static_cast<std::size_t>(max_integer_text + digits), std::chars_format::fixed, digits);
}

}  // namespace ad
