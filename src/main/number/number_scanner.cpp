#include "main/number/number_scanner.h"

#include <algorithm>
#include <bit>

#include "main/number/powers_of_ten.h"
#include "portability/portability.h"

namespace ad {
namespace {

constexpr std::int64_t exponent_limit = 100'000'000'000'000'000;  // 10^17: times 10 stays far inside int64

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char infinity_word[] = "infinity";
constexpr char nan_word[] = "nan";

constexpr std::uint64_t ascii_zeros = 0x3030303030303030;

// Skips a run of '0', eight bytes at a time where it can.
const char* skip_zeros(const char* p, const char* end) {
  while (end - p >= 8) {
    if (portability::load_little_endian_64(p) != ascii_zeros) {
      break;
    }
    p += 8;
  }
  while (p != end && *p == '0') {
    ++p;
  }
  return p;
}

// Eight bytes, the first in the low bits, less '0' from each as one 64-bit
// subtraction.
AD_ALWAYS_INLINE std::uint64_t less_zeros(const char* p) {
  return portability::load_little_endian_64(p) - ascii_zeros;
}

// How many of the first of them were ASCII digits (8 when all were): a digit
// is now below 10, anything else (a byte below '0' wraps around) 10 or more.
// Only a byte that is no digit borrows or carries, and only into the bytes
// after it, so the first one is told right.
AD_ALWAYS_INLINE unsigned leading_digit_count(std::uint64_t digits) {
  const std::uint64_t not_digit = ((digits + 0x7676767676767676) | digits) & 0x8080808080808080;
  return static_cast<unsigned>(std::countr_zero(not_digit)) / 8;
}

// Skips a run of ASCII digits, eight bytes at a time where it can.
const char* skip_digits(const char* p, const char* end) {
  while (end - p >= 8) {
    const unsigned run = leading_digit_count(less_zeros(p));
    p += run;
    if (run < 8) {
      return p;
    }
  }
  while (p != end && is_digit(*p)) {
    ++p;
  }
  return p;
}

// ... and the value of the first `count` (1 to 8) of them, all digits.
AD_ALWAYS_INLINE std::uint64_t leading_digits_value(std::uint64_t digits, unsigned count) {
  // Moved to the top, led by zeros, the digits read as eight.
  digits <<= 64 - 8 * count;
  digits = digits * 10 + (digits >> 8);  // pairs of digits in every other byte
  constexpr std::uint64_t mask = 0x000000FF000000FF;
  constexpr std::uint64_t mul1 = 0x000F424000000064;  // 100 + (1000000 << 32)
  constexpr std::uint64_t mul2 = 0x0000271000000001;  // 1 + (10000 << 32)
  return (((digits & mask) * mul1) + (((digits >> 16) & mask) * mul2)) >> 32;
}

// Writes the max_leading_digits digits of value into digits.
void spill_leading_digits(std::uint64_t value, std::array<char, BoundedDecimal::max_digits>& digits) {
  for (std::size_t i = BoundedDecimal::max_leading_digits; i-- > 0; value /= 10) {
    digits[i] = static_cast<char>('0' + value % 10);
  }
}

}  // namespace

// Digits of the mantissa. The common case, inline: a run of at most eight
// digits, no leading zeros to skip, and room for them in the integer, taken
// with one eight-byte load. Everything else takes the general path.
AD_ALWAYS_INLINE const char* NumberScanner::take_mantissa_digits(const char* p, const char* end,
                                                                 bool integer_part) {
  const std::size_t count = decimal_.count;
  if (count + 8 <= BoundedDecimal::max_leading_digits && end - p >= 8 && (count != 0 || *p != '0')) {
    const std::uint64_t digits = less_zeros(p);
    const unsigned run = leading_digit_count(digits);
    if (run == 0) {
      return p;
    }
    decimal_.leading_value =
        decimal_.leading_value * integer_powers_of_ten[run] + leading_digits_value(digits, run);
    decimal_.count = count + run;
    if (integer_part) {
      point_ += run;
    }
    p += run;
    if (run < 8) {
      return p;
    }
  }
  return take_more_mantissa_digits(p, end, integer_part);
}

// The rest: leading zeros move only the point, the first max_digits
// significant digits are kept, and beyond them only whether a non-zero
// digit came.
const char* NumberScanner::take_more_mantissa_digits(const char* p, const char* end, bool integer_part) {
  if (decimal_.count == 0 && p != end && *p == '0') {
    const char* const zeros_end = skip_zeros(p, end);
    if (!integer_part) {
      point_ -= zeros_end - p;  // 0.001 is 0.1 * 10^-2
    }
    p = zeros_end;
  }
  const char* const first = p;
  std::size_t count = decimal_.count;
  if (count < BoundedDecimal::max_leading_digits) {
    // The first digits after the zeros only make an integer.
    std::uint64_t value = decimal_.leading_value;
    const char* const limit =
        p + std::min(static_cast<std::size_t>(end - p), BoundedDecimal::max_leading_digits - count);
    for (; p != limit; ++p) {
      const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
      if (digit > 9) {
        break;
      }
      value = value * 10 + digit;
    }
    count += static_cast<std::size_t>(p - first);
    decimal_.leading_value = value;
  }
  if (count >= BoundedDecimal::max_leading_digits && p != end && is_digit(*p)) {
    if (count == BoundedDecimal::max_leading_digits) {
      spill_leading_digits(decimal_.leading_value, decimal_.digits);
    }
    // A local count in the loop: stores into the digit array could alias a
    // member and force a reload on every digit.
    const char* const limit =
        p + std::min(static_cast<std::size_t>(end - p), BoundedDecimal::max_digits - count);
    for (; p != limit && is_digit(*p); ++p) {
      decimal_.digits[count++] = *p;
    }
  }
  decimal_.count = count;
  if (decimal_.count == BoundedDecimal::max_digits) {
    // Beyond the kept digits only whether a non-zero one comes matters, and
    // once one has come, nothing does.
    if (!decimal_.inexact) {
      p = skip_zeros(p, end);
      decimal_.inexact = p != end && is_digit(*p);
    }
    p = skip_digits(p, end);
  }
  if (integer_part) {
    point_ += p - first;
  }
  return p;
}

const char* NumberScanner::take_exponent_digits(const char* p, const char* end) {
  for (; p != end && is_digit(*p) && exponent_ < exponent_limit; ++p) {
    exponent_ = exponent_ * 10 + (*p - '0');
  }
  return skip_digits(p, end);  // saturated: far beyond any double's range either way
}

// Written as labelled steps in the order of the grammar: within a piece,
// control falls from one step to the next, and the switch only resumes a
// number that an earlier piece left unfinished. Every step stops at the end
// of the piece or at a character that cannot continue the number, recording
// where it stood.
std::size_t NumberScanner::take(std::string_view text) {
  const char* const first = text.data();
  const char* p = first;
  const char* const end = first + text.size();
  const auto stop = [&](State state) {
    state_ = state;
    return static_cast<std::size_t>(p - first);
  };
  // A number's first piece (the usual case) needs no resuming.
  if (state_ == State::start) {
    goto start;
  }
  switch (state_) {
    case State::start:
      break;
    case State::sign:
      goto sign;
    case State::integer:
      goto integer;
    case State::point:
      goto point;
    case State::fraction:
      goto fraction;
    case State::exponent_mark:
      goto exponent_mark;
    case State::exponent_sign:
      goto exponent_sign;
    case State::exponent:
      goto exponent;
    case State::word:
      goto word;
  }

start:
  if (p == end) {
    return stop(State::start);
  }
  if (*p == '+' || *p == '-') {
    decimal_.negative = *p++ == '-';
  }
sign:
  if (p == end) {
    return stop(State::sign);
  }
  if (*p == '.') {
    ++p;
    goto point;
  }
  if (!is_digit(*p)) {
    const char letter = to_lower_ascii(*p);
    if (letter != infinity_word[0] && letter != nan_word[0]) {
      return stop(State::sign);
    }
    word_ = letter == infinity_word[0] ? infinity_word : nan_word;
    word_length_ = 1;
    ++p;
    goto word;
  }
integer:
  p = take_mantissa_digits(p, end, true);
  if (p == end || (*p != '.' && *p != 'e' && *p != 'E')) {
    return stop(State::integer);
  }
  if (*p++ != '.') {
    goto exponent_mark;
  }
  goto fraction;
point:  // a point with no digit before it needs one after it
  if (p == end || !is_digit(*p)) {
    return stop(State::point);
  }
fraction:
  p = take_mantissa_digits(p, end, false);
  if (p == end || (*p != 'e' && *p != 'E')) {
    return stop(State::fraction);
  }
  ++p;
exponent_mark:
  if (p == end) {
    return stop(State::exponent_mark);
  }
  if (*p == '+' || *p == '-') {
    exponent_negative_ = *p++ == '-';
  }
exponent_sign:
  if (p == end || !is_digit(*p)) {
    return stop(State::exponent_sign);
  }
exponent:
  p = take_exponent_digits(p, end);
  return stop(State::exponent);
word:
  while (p != end && word_[word_length_] != '\0' && to_lower_ascii(*p) == word_[word_length_]) {
    ++word_length_;
    ++p;
  }
  return stop(State::word);
}

}  // namespace ad
