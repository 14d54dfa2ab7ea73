#include "main/parse_number.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace ad {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view text, std::string_view lower_word) {
  if (text.size() != lower_word.size()) {
    return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (to_lower_ascii(text[i]) != lower_word[i]) {
      return false;
    }
  }
  return true;
}

// "inf", "infinity" and "nan" in any case, without a sign.
std::optional<double> parse_word(std::string_view text) {
  if (equals_ignoring_ascii_case(text, "inf") || equals_ignoring_ascii_case(text, "infinity")) {
    return std::numeric_limits<double>::infinity();
  }
  if (equals_ignoring_ascii_case(text, "nan")) {
    return std::numeric_limits<double>::quiet_NaN();
  }
  return std::nullopt;
}

// A decimal number that passed the grammar, with the power of ten of its
// first non-zero digit (saturated far beyond any double's range). Only the
// sign of that power is used: to tell an overflow from an underflow.
struct DecimalShape {
  bool valid = false;
  std::int64_t leading_power = 0;
};

constexpr std::int64_t power_limit = std::int64_t{1} << 60;

std::int64_t clamp_power(std::int64_t power) {
  return power > power_limit ? power_limit : (power < -power_limit ? -power_limit : power);
}

// Counts the digits at the front of text.
std::size_t count_digits(std::string_view text) {
  std::size_t n = 0;
  while (n < text.size() && is_digit(text[n])) {
    ++n;
  }
  return n;
}

// Checks the decimal grammar (no sign) and locates the leading digit.
DecimalShape check_decimal(std::string_view text) {
  const std::size_t integer_digits = count_digits(text);
  std::string_view integer_part = text.substr(0, integer_digits);
  text.remove_prefix(integer_digits);

  std::string_view fraction_part;
  if (!text.empty() && text.front() == '.') {
    text.remove_prefix(1);
    fraction_part = text.substr(0, count_digits(text));
    text.remove_prefix(fraction_part.size());
  }
  if (integer_part.empty() && fraction_part.empty()) {
    return {};
  }

  std::int64_t exponent = 0;
  if (!text.empty()) {
    if (text.front() != 'e' && text.front() != 'E') {
      return {};
    }
    text.remove_prefix(1);
    const bool exponent_negative = !text.empty() && text.front() == '-';
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
      text.remove_prefix(1);
    }
    if (text.empty() || count_digits(text) != text.size()) {
      return {};
    }
    for (const char c : text) {
      exponent = exponent >= power_limit / 10 ? power_limit : exponent * 10 + (c - '0');
    }
    if (exponent_negative) {
      exponent = -exponent;
    }
  }

  std::int64_t leading_power = 0;
  const std::size_t integer_zeros = integer_part.find_first_not_of('0');
  if (integer_zeros != std::string_view::npos) {
    leading_power = clamp_power(static_cast<std::int64_t>(integer_part.size() - integer_zeros) - 1);
  } else {
    const std::size_t fraction_zeros = fraction_part.find_first_not_of('0');
    leading_power = fraction_zeros == std::string_view::npos
                        ? 0  // the number is zero
                        : clamp_power(-static_cast<std::int64_t>(fraction_zeros) - 1);
  }
  return {true, clamp_power(leading_power + exponent)};
}

}  // namespace

std::optional<double> parse_number(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }

  std::optional<double> magnitude = parse_word(text);
  if (!magnitude) {
    const DecimalShape shape = check_decimal(text);
    if (!shape.valid) {
      return std::nullopt;
    }
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range) {
      // from_chars stores nothing when the value lies beyond the doubles:
      // above them it is infinity, below them zero.
      value = shape.leading_power > 0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else if (error != std::errc() || end != text.data() + text.size()) {
      return std::nullopt;
    }
    magnitude = value;
  }
  return negative ? -*magnitude : *magnitude;
}

}  // namespace ad
