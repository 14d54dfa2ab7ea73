#include "main/number/format_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string_view>
#include <system_error>

#include "main/number/internal_fault.h"
#include "portability/portability.h"

namespace ad {
namespace {

// "-d.dddddddddddddddde-308": sign, 17 digits, point and exponent.
constexpr std::size_t shortest_scientific_text = 32;

// The text of an infinity or NaN, the same in both forms.
std::string_view non_finite_text(double value) {
  return std::isnan(value) ? "NaN" : value < 0 ? "-inf" : "inf";
}

// The fixed form of the values the calculator prints, exact without the
// general conversion (scaled_to_integer, write_scaled): it buys 5 % of the
// CPU time of `bench/bench.py throughput` (median of 31 interleaved pairs;
// 320 instructions per line).
constexpr int scaled_max_digits = 8;
constexpr std::array<std::uint64_t, scaled_max_digits + 1> integer_powers_of_ten = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
constexpr std::uint64_t scaled_limit = 1'000'000'000'000'000'000;  // 10^18

// |value| * 10^digits rounded to an integer, exactly, ties to even. For
// 2^-11 <= |value| < 2^52, value is m * 2^-s with m < 2^53 and 1 <= s <= 63,
// so value * 10^digits = m * 10^digits * 2^-s is an exact 128-bit product
// shifted right by s. Nothing outside that range (zero, subnormals,
// infinities and NaN among it), above 8 decimals or at 10^18 and beyond.
std::optional<std::uint64_t> scaled_to_integer(double value, int digits) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
  if (digits < 0 || digits > scaled_max_digits || shift < 1 || shift > 63) {
    return std::nullopt;
  }
  const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const auto [high, low] = portability::multiply_64(mantissa, integer_powers_of_ten[digits]);
  if ((high >> shift) != 0) {
    return std::nullopt;
  }
  const std::uint64_t quotient = (low >> shift) | (high << (64 - shift));
  const std::uint64_t remainder = low & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (quotient >= scaled_limit) {
    return std::nullopt;
  }
  return quotient + (remainder > half || (remainder == half && (quotient & 1) != 0));
}

// Writes the integer `scaled` with its last `digits` digits after a point.
std::string_view write_scaled(bool negative, std::uint64_t scaled, int digits, std::span<char> room) {
  const std::uint64_t unit = integer_powers_of_ten[static_cast<std::size_t>(digits)];
  char* const first = room.data();
  char* const last = first + room.size();
  if (room.empty()) {
    internal_fault("write_fixed: no room for the fixed form");
  }
  char* out = negative ? std::copy_n("-", 1, first) : first;
  const auto integer = std::to_chars(out, last, scaled / unit);
  if (integer.ec != std::errc()) {
    internal_fault("write_fixed: no room for the integer digits");
  }
  out = integer.ptr;
  if (digits > 0) {
    // unit + fraction is a "1" and then the fraction's digits, leading zeros
    // included; the "1" becomes the point.
    const auto fraction = std::to_chars(out, last, unit + scaled % unit);
    if (fraction.ec != std::errc()) {
      internal_fault("write_fixed: no room for the decimals");
    }
    *out = '.';
    out = fraction.ptr;
  }
  return std::string_view(first, static_cast<std::size_t>(out - first));
}

// The digits d1 d2 d3 ... of a scientific text, the point after d1, times
// 10^exponent.
struct ShortestDigits {
  std::string digits;
  int exponent;
};

// "-1.25e+02" -> {"125", 2}; nothing when the exponent does not read.
std::optional<ShortestDigits> split_scientific(std::string_view scientific) {
  const std::size_t e = scientific.find('e');
  const std::string_view exponent_text = scientific.substr(e + 1 + (scientific[e + 1] == '+' ? 1 : 0));
  ShortestDigits shortest{{}, 0};
  const auto [end, error] =
      std::from_chars(exponent_text.data(), exponent_text.data() + exponent_text.size(), shortest.exponent);
  if (error != std::errc()) {
    return std::nullopt;
  }
  for (const char c : scientific.substr(0, e)) {
    if (c != '-' && c != '.') {
      shortest.digits += c;
    }
  }
  return shortest;
}

// The digits with the point placed, in plain positional notation.
std::string positional(const std::string& digits, int exponent) {
  if (exponent < 0) {
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  const auto integer_digits = static_cast<std::size_t>(exponent) + 1;
  if (integer_digits >= digits.size()) {
    return digits + std::string(integer_digits - digits.size(), '0');
  }
  return digits.substr(0, integer_digits) + "." + digits.substr(integer_digits);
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
    internal_fault("format_shortest: to_chars found no room for a finite double");
  }
  const std::optional<ShortestDigits> shortest =
      split_scientific(std::string_view(buffer.data(), static_cast<std::size_t>(end - buffer.data())));
  if (!shortest) {
    internal_fault("format_shortest: to_chars wrote no exponent");
  }
  return (std::signbit(value) ? "-" : "") + positional(shortest->digits, shortest->exponent);
}

std::string_view write_fixed(double value, int digits, std::span<char> room) {
  if (!std::isfinite(value)) {
    const std::string_view text = non_finite_text(value);
    if (text.size() > room.size()) {
      internal_fault("write_fixed: no room for inf or NaN");
    }
    std::copy(text.begin(), text.end(), room.data());
    return std::string_view(room.data(), text.size());
  }
  if (const std::optional<std::uint64_t> scaled = scaled_to_integer(value, digits)) {
    return write_scaled(std::signbit(value), *scaled, digits, room);
  }
  // Exact, ties to even, like printf's %.*f.
  const auto [end, error] = std::to_chars(room.data(), room.data() + room.size(), value,
                                          std::chars_format::fixed, digits < 0 ? 0 : digits);
  if (error != std::errc()) {
    internal_fault("write_fixed: no room for the fixed form");
  }
  return std::string_view(room.data(), static_cast<std::size_t>(end - room.data()));
}

std::string format_fixed(double value, int digits) {
  std::string text(fixed_text_room(digits < 0 ? 0 : digits), '\0');
  text.resize(write_fixed(value, digits, text).size());
  return text;
}

}  // namespace ad
