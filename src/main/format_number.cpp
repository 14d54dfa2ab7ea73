#include "main/format_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>
#include <vector>

namespace ad {
namespace {

// Sign, the integer digits of the largest double, and the point.
constexpr int max_integer_text = 1 + std::numeric_limits<double>::max_exponent10 + 1 + 1;
// "-d.dddddddddddddddde-308": sign, 17 digits, point and exponent.
constexpr int shortest_scientific_text = 32;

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
  // The shortest digits come from to_chars in scientific form ("-1.25e+02");
  // its fixed form would print large values' exact integer digits instead.
  std::array<char, shortest_scientific_text> buffer;
  const std::string scientific = to_text(buffer, value, std::chars_format::scientific);
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  std::from_chars(scientific.data() + e + 1 + (scientific[e + 1] == '+'),
                  scientific.data() + scientific.size(), exponent);
  std::string text;
  std::string digits;
  for (const char c : std::string_view(scientific).substr(0, e)) {
    if (c == '-') {
      text += c;
    } else if (c != '.') {
      digits += c;
    }
  }
  // digits is d1 d2 d3 ... with the point after d1, times 10^exponent.
  if (exponent < 0) {
    text += "0.";
    text.append(static_cast<std::size_t>(-exponent - 1), '0');
    text += digits;
  } else if (static_cast<std::size_t>(exponent) + 1 >= digits.size()) {
    text += digits;
    text.append(static_cast<std::size_t>(exponent) + 1 - digits.size(), '0');
  } else {
    text += digits.substr(0, static_cast<std::size_t>(exponent) + 1);
    text += '.';
    text += digits.substr(static_cast<std::size_t>(exponent) + 1);
  }
  return text;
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
