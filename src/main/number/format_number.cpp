#include "main/number/format_number.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>
#include <system_error>

namespace ad {
namespace {

// "-d.dddddddddddddddde-308": sign, 17 digits, point and exponent.
constexpr std::size_t shortest_scientific_text = 32;

// The text of an infinity or NaN, the same in both forms.
std::string_view non_finite_text(double value) {
  return std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf";
}

// The fixed form for a number of decimals known only at run time: the inline
// path where it has a case, else the general one.
char* write_fixed_decimals(double value, int digits, char* out) {
  switch (digits) {
    case 0:
      return write_fixed<0>(value, out);
    case 1:
      return write_fixed<1>(value, out);
    case 2:
      return write_fixed<2>(value, out);
    case 3:
      return write_fixed<3>(value, out);
    case 4:
      return write_fixed<4>(value, out);
    case 5:
      return write_fixed<5>(value, out);
    case 6:
      return write_fixed<6>(value, out);
    case 7:
      return write_fixed<7>(value, out);
    case 8:
      return write_fixed<8>(value, out);
    default:
      return write_fixed_in_general(value, digits, out);
  }
}

}  // namespace

std::string format_shortest(double value) {
  if (!std::isfinite(value)) {
    return std::string(non_finite_text(value));
  }
  // The shortest digits come from to_chars in scientific form ("-1.25e+02");
  // its fixed form would print large values' exact integer digits instead.
  std::array<char, shortest_scientific_text> buffer;
  const auto [end, error] =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
  if (error != std::errc()) {
    return std::string();  // cannot happen: the buffer covers every finite double
  }
  const std::string_view scientific(buffer.data(), static_cast<std::size_t>(end - buffer.data()));
  const std::size_t e = scientific.find('e');
  int exponent = 0;
  const char* const exponent_text = scientific.data() + e + 1 + (scientific[e + 1] == '+');
  if (std::from_chars(exponent_text, end, exponent).ec != std::errc()) {
    return std::string();  // cannot happen: to_chars wrote the exponent
  }
  std::string text;
  std::string digits;
  for (const char c : scientific.substr(0, e)) {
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

char* write_fixed_in_general(double value, int digits, char* out) {
  if (!std::isfinite(value)) {
    const std::string_view text = non_finite_text(value);
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
  }
  digits = digits < 0 ? 0 : digits;
  // Exact, ties to even, like printf's %.*f.
  const auto [end, error] =
      std::to_chars(out, out + fixed_text_room(digits), value, std::chars_format::fixed, digits);
  return error == std::errc() ? end : out;  // the room covers every finite double: never short
}

std::string format_fixed(double value, int digits) {
  std::string text(fixed_text_room(digits < 0 ? 0 : digits), '\0');
  text.resize(static_cast<std::size_t>(write_fixed_decimals(value, digits, text.data()) - text.data()));
  return text;
}

}  // namespace ad
