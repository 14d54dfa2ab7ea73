#include "main/format_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <vector>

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

// Decimals that fit the buffer on the stack; more take one from the heap.
constexpr int max_local_digits = 64;

template <typename... Options>
std::string to_text(std::span<char> buffer, double value, Options... options) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, options...);
  // The buffers cover every finite double, so to_chars cannot run short.
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

}  // namespace

std::string format_shortest(double value) {
  if (auto special = format_special(value)) {
    return *special;
  }
  std::array<char, max_shortest_text> buffer;
  return to_text(buffer, value, std::chars_format::fixed);
}

std::string format_fixed(double value, int digits) {
  if (auto special = format_special(value)) {
    return *special;
  }
  digits = digits < 0 ? 0 : digits;
  if (digits <= max_local_digits) {
    std::array<char, max_integer_text + max_local_digits> buffer;
    return to_text(buffer, value, std::chars_format::fixed, digits);
  }
  std::vector<char> buffer(static_cast<std::size_t>(max_integer_text + digits));
  return to_text(buffer, value, std::chars_format::fixed, digits);
}

}  // namespace ad
