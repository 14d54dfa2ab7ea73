#include "main/format_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <span>
#include <string_view>
#include <system_error>

namespace ad {
namespace {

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

template <typename... Options>
std::string to_text(std::span<char> buffer, double value, Options... options) {
  const auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, options...);
  // The buffers cover every finite double, so to_chars cannot run short.
  return error == std::errc() ? std::string(buffer.data(), end) : std::string();
}

#if defined(__SIZEOF_INT128__)
// The general small case: |value| < 2^53 and up to 9 decimals, where value is
// m * 2^e exactly (m < 2^53, e <= 0), so value * 10^digits = m * 10^digits * 2^e
// is an exact 128-bit integer shifted right, rounded here, ties to even.
// Compilers without a 128-bit integer take to_chars.
__extension__ typedef unsigned __int128 uint128;

constexpr int max_small_digits = 9;

// "00" "01" ... "99"
constexpr std::array<char, 200> two_digits = [] {
  std::array<char, 200> table{};
  for (int i = 0; i < 100; ++i) {
    table[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    table[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return table;
}();

void write_pair_backward(char*& out, std::uint64_t pair) {
  out -= 2;
  out[0] = two_digits[2 * pair];
  out[1] = two_digits[2 * pair + 1];
}

constexpr std::array<std::uint64_t, max_small_digits + 1> powers_of_ten = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000};

// value * 10^digits rounded to an integer, ties to even, for |value| < 2^53.
uint128 scaled_and_rounded(double value, int digits) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto biased_exponent = static_cast<int>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  int shift = 1074;  // subnormal: value = mantissa * 2^-1074
  if (biased_exponent != 0) {
    mantissa |= std::uint64_t{1} << 52;
    shift = 1075 - biased_exponent;  // 0 for [2^52, 2^53), where every double is an integer
  }
  const uint128 scaled = static_cast<uint128>(mantissa) * powers_of_ten[static_cast<std::size_t>(digits)];
  if (shift == 0) {
    return scaled;
  }
  if (shift >= 128) {
    return 0;  // scaled (< 2^83) is below half a unit
  }
  const uint128 rounded = scaled >> shift;
  const uint128 remainder = scaled - (rounded << shift);
  const uint128 half = static_cast<uint128>(1) << (shift - 1);
  return rounded + (remainder > half || (remainder == half && (rounded & 1) != 0));
}

// Written from the back, two digits at a time where it can (the decimals,
// the point, the integer part, the sign), then moved to the front. Returns
// nullptr when value or digits are beyond this path.
char* write_fixed_small(double value, int digits, char* text) {
  if (!(std::fabs(value) < 0x1p53) || digits > max_small_digits) {
    return nullptr;
  }
  const uint128 rounded = scaled_and_rounded(value, digits);
  constexpr std::size_t longest = 1 + 20 + 1 + max_small_digits;  // sign, digits of 2^64, point
  std::array<char, 2 * longest> buffer;
  char* const end = buffer.data() + longest;
  char* out = end;
  std::uint64_t integer_part = 0;
  if (rounded >> 64 == 0) {
    std::uint64_t rest = static_cast<std::uint64_t>(rounded);
    int decimals = digits;
    if (decimals % 2 != 0) {
      *--out = static_cast<char>('0' + rest % 10);
      rest /= 10;
      --decimals;
    }
    for (; decimals > 0; decimals -= 2) {
      write_pair_backward(out, rest % 100);
      rest /= 100;
    }
    integer_part = rest;
  } else {
    const std::uint64_t unit = powers_of_ten[static_cast<std::size_t>(digits)];
    std::uint64_t fraction = static_cast<std::uint64_t>(rounded % unit);
    for (int i = 0; i < digits; ++i, fraction /= 10) {
      *--out = static_cast<char>('0' + fraction % 10);
    }
    integer_part = static_cast<std::uint64_t>(rounded / unit);  // below 2^53 * 10^9 / 10^digits < 2^64
  }
  if (digits > 0) {
    *--out = '.';
  }
  while (integer_part >= 100) {
    write_pair_backward(out, integer_part % 100);
    integer_part /= 100;
  }
  if (integer_part >= 10) {
    write_pair_backward(out, integer_part);
  } else {
    *--out = static_cast<char>('0' + integer_part);
  }
  if (std::signbit(value)) {
    *--out = '-';
  }
  // A copy of fixed length is a few moves, not a call; what follows the text
  // is scratch (the caller's room is far larger).
  std::memcpy(text, out, longest);
  return text + (end - out);
}
#else
char* write_fixed_small(double, int, char*) { return nullptr; }
#endif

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

char* write_fixed_in_general(double value, int digits, char* out) {
  if (!std::isfinite(value)) {
    const std::string_view special = std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf";
    std::memcpy(out, special.data(), special.size());
    return out + special.size();
  }
  digits = digits < 0 ? 0 : digits;
  if (char* const end = write_fixed_small(value, digits, out)) {
    return end;
  }
  // The room covers every finite double, so to_chars cannot run short.
  return std::to_chars(out, out + fixed_text_room(digits), value, std::chars_format::fixed, digits).ptr;
}

char* write_fixed(double value, int digits, char* out) {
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

std::string format_fixed(double value, int digits) {
  std::string text(fixed_text_room(digits < 0 ? 0 : digits), '\0');
  text.resize(static_cast<std::size_t>(write_fixed(value, digits, text.data()) - text.data()));
  return text;
}

}  // namespace ad
