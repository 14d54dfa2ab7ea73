// The fixed form of the values the calculator prints, inline where the
// number of decimals is known at compile time: for 2^-11 <= |value| < 2^52
// and up to 8 decimals, value is m * 2^-s exactly (m < 2^53, 1 <= s <= 63),
// so value * 10^digits = m * 10^digits * 2^-s is an exact 128-bit product
// shifted right, rounded here, ties to even. A result of up to 16 digits is
// written from two eight-digit words. Everything else goes to
// write_fixed_in_general; so do compilers without a 128-bit integer.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

namespace ad {

// Every finite and non-finite value, any number of decimals (see
// format_number.h for the form); out has room for fixed_text_room(digits).
char* write_fixed_in_general(double value, int digits, char* out);

namespace fixed_form {

inline constexpr std::uint64_t ascii_zeros = 0x3030303030303030;

// The eight decimal digits of n < 10^8, leading zeros included, as eight
// ASCII bytes in the order they are written (little-endian, as x86-64 and
// 64-bit Windows are): n is split into 4-digit halves, then 2-digit quarters,
// then digits, each step in all lanes of one 64-bit word at once.
inline std::uint64_t eight_digits(std::uint64_t n) {
  const std::uint64_t halves = (n / 10000) | ((n % 10000) << 32);
  const std::uint64_t hundreds = ((halves * 10486) >> 20) & 0x0000007F0000007F;  // lane / 100, lanes < 10^4
  const std::uint64_t quarters = hundreds | ((halves - hundreds * 100) << 16);
  const std::uint64_t tens = ((quarters * 103) >> 10) & 0x000F000F000F000F;  // lane / 10, lanes < 100
  return (tens | ((quarters - tens * 10) << 8)) + ascii_zeros;
}

inline constexpr std::uint64_t powers_of_ten[] = {1,      10,      100,      1000,     10000,
                                                  100000, 1000000, 10000000, 100000000};

}  // namespace fixed_form

// The fixed form of value with Digits decimals written at out (room for
// fixed_text_room(Digits)); returns its end.
template <int Digits>
inline char* write_fixed(double value, char* out) {
  static_assert(Digits >= 0 && Digits <= 8);
#if defined(__SIZEOF_INT128__)
  using namespace fixed_form;
  __extension__ typedef unsigned __int128 uint128;
  constexpr std::uint64_t eight_digit_unit = 100'000'000;
  constexpr uint128 limit = static_cast<uint128>(eight_digit_unit) * eight_digit_unit;  // 16 digits
  constexpr int low_integer_digits = 8 - Digits;  // of the last eight digits

  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
  if (shift >= 1 && shift <= 63) {  // also keeps out zero, subnormals, infinities and NaN
    const std::uint64_t mantissa = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
    const uint128 scaled = static_cast<uint128>(mantissa) * powers_of_ten[Digits];
    uint128 rounded = scaled >> shift;
    const std::uint64_t remainder = static_cast<std::uint64_t>(scaled) & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    rounded += remainder > half || (remainder == half && (static_cast<std::uint64_t>(rounded) & 1) != 0);
    if (rounded < limit) {
      const auto all = static_cast<std::uint64_t>(rounded);
      const std::uint64_t high = all / eight_digit_unit;
      const std::uint64_t low = eight_digits(all % eight_digit_unit);
      char* p = out;
      if ((bits >> 63) != 0) {
        *p++ = '-';
      }
      // Copies are of eight bytes, whatever part of them counts: what
      // follows the text in the caller's room is scratch.
      if (high != 0) {
        const std::uint64_t digits = eight_digits(high);
        const int zeros = std::countr_zero(digits ^ ascii_zeros) / 8;  // fewer than 8
        const std::uint64_t significant = digits >> (8 * zeros);
        std::memcpy(p, &significant, 8);
        p += 8 - zeros;
        std::memcpy(p, &low, 8);
        p += low_integer_digits;
      } else if constexpr (low_integer_digits == 0) {
        *p++ = '0';
      } else {
        // Leading zeros, but the last integer digit stays even when it is 0.
        constexpr std::uint64_t last_integer_digit = std::uint64_t{1} << (8 * (low_integer_digits - 1));
        const int zeros = std::countr_zero((low ^ ascii_zeros) | last_integer_digit) / 8;
        const std::uint64_t significant = low >> (8 * zeros);
        std::memcpy(p, &significant, 8);
        p += low_integer_digits - zeros;
      }
      if constexpr (Digits > 0) {
        *p++ = '.';
        const std::uint64_t decimals = low >> (8 * low_integer_digits);
        std::memcpy(p, &decimals, 8);
        p += Digits;
      }
      return p;
    }
  }
#endif
  return write_fixed_in_general(value, Digits, out);
}

}  // namespace ad
