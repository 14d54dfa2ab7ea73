// The fixed form of the values the calculator prints, inline where the
// number of decimals is known at compile time: for 2^-11 <= |value| < 2^52
// and up to 8 decimals, value is m * 2^-s exactly (m < 2^53, 1 <= s <= 63),
// so value * 10^digits = m * 10^digits * 2^-s is an exact 128-bit product
// shifted right, rounded here, ties to even. A result of up to 16 digits is
// written from two eight-digit words. Everything else goes to
// write_fixed_in_general.
#pragma once

#include <bit>
#include <cstdint>

#include "main/number/powers_of_ten.h"
#include "portability/portability.h"

namespace ad {

// Every finite and non-finite value, any number of decimals (see
// format_number.h for the form); out has room for fixed_text_room(digits).
char* write_fixed_in_general(double value, int digits, char* out);

namespace fixed_form {

inline constexpr std::uint64_t ascii_zeros = 0x3030303030303030;

// The eight decimal digits of n < 10^8, leading zeros included, as eight
// ASCII bytes, the first to be written in the low bits: n is split into
// 4-digit halves, then 2-digit quarters, then digits, each step in all lanes
// of one 64-bit word at once.
inline std::uint64_t eight_digits(std::uint64_t n) {
  const std::uint64_t halves = (n / 10000) | ((n % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;  // lane / 100, lanes < 10^4
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000F;  // lane / 10, lanes < 100
  return (tens | ((quarters - tens * 10) << 8)) + ascii_zeros;
}

}  // namespace fixed_form

// The fixed form of value with Digits decimals written at out (room for
// fixed_text_room(Digits)); returns its end.
template <int Digits>
inline char* write_fixed(double value, char* out) {
  static_assert(Digits >= 0 && Digits <= 8);
  using namespace fixed_form;
  constexpr std::uint64_t eight_digit_unit = 100'000'000;
  constexpr std::uint64_t limit = eight_digit_unit * eight_digit_unit;  // 16 digits
  constexpr int low_integer_digits = 8 - Digits;                        // of the last eight digits

  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
  if (shift >= 1 && shift <= 63) {  // also keeps out zero, subnormals, infinities and NaN
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const portability::Product128 scaled = portability::multiply_64(mantissa, integer_powers_of_ten[Digits]);
    std::uint64_t rounded = (scaled.low >> shift) | (scaled.high << (64 - shift));
    const std::uint64_t remainder = scaled.low & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    const bool fits = (scaled.high >> shift) == 0 && rounded < limit;  // the increment cannot wrap then
    rounded += remainder > half || (remainder == half && (rounded & 1) != 0);
    if (fits && rounded < limit) {
      const std::uint64_t high = rounded / eight_digit_unit;
      const std::uint64_t low = eight_digits(rounded % eight_digit_unit);
      char* p = out;
      if ((bits >> 63) != 0) {
        *p++ = '-';
      }
      // Stores are of eight bytes, whatever part of them counts: what
      // follows the text in the caller's room is scratch.
      if (high != 0) {
        const std::uint64_t digits = eight_digits(high);
        const int zeros = std::countr_zero(digits ^ ascii_zeros) / 8;  // fewer than 8
        portability::store_little_endian_64(p, digits >> (8 * zeros));
        p += 8 - zeros;
        portability::store_little_endian_64(p, low);
        p += low_integer_digits;
      } else if constexpr (low_integer_digits == 0) {
        *p++ = '0';
      } else {
        // Leading zeros, but the last integer digit stays even when it is 0.
        constexpr std::uint64_t last_integer_digit = std::uint64_t{1} << (8 * (low_integer_digits - 1));
        const int zeros = std::countr_zero((low ^ ascii_zeros) | last_integer_digit) / 8;
        portability::store_little_endian_64(p, low >> (8 * zeros));
        p += low_integer_digits - zeros;
      }
      if constexpr (Digits > 0) {
        *p++ = '.';
        portability::store_little_endian_64(p, low >> (8 * low_integer_digits));
        p += Digits;
      }
      return p;
    }
  }
  return write_fixed_in_general(value, Digits, out);
}

}  // namespace ad
