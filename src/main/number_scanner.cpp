/*
 * Recognises a number one piece at a time: take() drives a state machine, and state_ with the
 * other members carries the position from one call to the next. Mantissa digits gather in decimal_
 * while point_ tracks their scale, so that the number is 0.d1d2d3... times 10^point_; the written
 * exponent is gathered apart and joined only in value(). Call is_complete() before value(), and
 * reset() before scanning another number with the same object.
 */
#include "main/number_scanner.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ad {
namespace {

constexpr std::int64_t exponent_limit = 100'000'000'000'000'000;  // 10^17: times 10 stays far inside int64

bool is_digit(char c) { return c >= '0' && c <= '9'; }
char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

constexpr char infinity_word[] = "infinity";
constexpr char nan_word[] = "nan";

// Skips a run of '0', eight bytes at a time where it can.
const char* skip_zeros(const char* p, const char* end) {
  constexpr std::uint64_t eight_zeros = 0x3030303030303030;
  while (end - p >= 8) {
    // memcpy reads the bytes at any alignment, and since all eight are the same, byte order does
    // not matter.
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    if (word != eight_zeros) {
      break;
    }
    p += 8;
  }
  while (p != end && *p == '0') {
    ++p;
  }
  return p;
}

// Writes the max_leading_digits digits of value into digits.
void spill_leading_digits(std::uint64_t value, std::array<char, BoundedDecimal::max_digits>& digits) {
  // Fills from the last place backwards, because value % 10 gives the lowest digit first.
  for (std::size_t i = BoundedDecimal::max_leading_digits; i-- > 0; value /= 10) {
    digits[i] = static_cast<char>('0' + value % 10);
  }
}

}  // namespace

// The digit array need not be cleared: with count at 0, the spill rewrites it from index 0 before
// any digit is appended.
void NumberScanner::reset() {
  state_ = State::start;
  decimal_.negative = false;
  decimal_.count = 0;
  decimal_.leading_value = 0;
  decimal_.inexact = false;
  point_ = 0;
  exponent_ = 0;
  exponent_negative_ = false;
  word_ = nullptr;
  word_length_ = 0;
}

// Digits of the mantissa: leading zeros move only the point, the first
// max_digits significant digits are kept, and beyond them only whether a
// non-zero digit came.
const char* NumberScanner::take_mantissa_digits(const char* p, const char* end, bool integer_part) {
  // Zeros count as leading only until a significant digit is kept, even when they arrive over
  // several pieces.
  if (decimal_.count == 0 && p != end && *p == '0') {
    const char* const zeros_end = skip_zeros(p, end);
    if (!integer_part) {
      point_ -= zeros_end - p;  // 0.001 is 0.1 * 10^-2
    }
    p = zeros_end;
  }
  // Set after the zeros, so that integer zeros never raise point_: "007" gives point_ 1.
  const char* const first = p;
  std::size_t count = decimal_.count;
  if (count < BoundedDecimal::max_leading_digits) {
    // The common case: the digits only make an integer.
    std::uint64_t value = decimal_.leading_value;
    const char* const bytes_start = p;
    // Stops at max_leading_digits in total, counting digits kept from earlier pieces.
    const char* const limit = p + std::min(static_cast<std::size_t>(end - p), BoundedDecimal::max_leading_digits - count);
    for (; p != limit; ++p) {
      // A character below '0' wraps to a large unsigned value, so one comparison rejects both
      // sides of the digit range.
      const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
      if (digit > 9) {
        break;
      }
      value = value * 10 + digit;
    }
    count += static_cast<std::size_t>(p - bytes_start);
    decimal_.leading_value = value;
  }
  // Entered only when another digit is really there, so a shorter mantissa stays in leading_value
  // alone. That digit moves count past max_leading_digits, which makes the spill happen once per
  // number.
  if (count >= BoundedDecimal::max_leading_digits && p != end && is_digit(*p)) {
    if (count == BoundedDecimal::max_leading_digits) {
      spill_leading_digits(decimal_.leading_value, decimal_.digits);
    }
    // A local count in the loop: stores into the digit array could alias a
    // member and force a reload on every digit.
    const char* const limit = p + std::min(static_cast<std::size_t>(end - p), BoundedDecimal::max_digits - count);
    for (; p != limit && is_digit(*p); ++p) {
      decimal_.digits[count++] = *p;
    }
  }
  decimal_.count = count;
  if (decimal_.count == BoundedDecimal::max_digits) {
    // Dropped zeros leave inexact alone, since they add nothing to the value; one non-zero digit
    // sets it for good.
    while (p != end) {
      p = skip_zeros(p, end);
      if (p == end || !is_digit(*p)) {
        break;
      }
      decimal_.inexact = true;
      ++p;
    }
  }
  // Dropped digits count too, as they still scale the number: an integer of 801 significant digits
  // has point_ 801.
  if (integer_part) {
    point_ += p - first;
  }
  return p;
}

const char* NumberScanner::take_exponent_digits(const char* p, const char* end) {
  for (; p != end && is_digit(*p); ++p) {
    // The limit is tested before multiplying, so exponent_ stays below 10^18 however many digits
    // come; further digits then hold it at 10^17.
    exponent_ = exponent_ < exponent_limit ? exponent_ * 10 + (*p - '0') : exponent_limit;
  }
  return p;
}

// Each turn of the loop takes characters, changes state or returns, so it ends. A result below
// text.size() means the character at that index cannot continue the number; what came before it
// stays taken.
std::size_t NumberScanner::take(std::string_view text) {
  const char* p = text.data();
  const char* const end = p + text.size();
  while (p != end) {
    const char c = *p;
    switch (state_) {
      case State::start:
        if (c == '+' || c == '-') {
          decimal_.negative = c == '-';
          state_ = State::sign;
          ++p;
          continue;
        }
        [[fallthrough]];
      case State::sign:
        if (is_digit(c)) {
          // The digit is not taken here: the next turn hands it to take_mantissa_digits, which
          // also handles leading zeros.
          state_ = State::integer;
        } else if (c == '.') {
          state_ = State::point;
          ++p;
        } else if (to_lower_ascii(c) == infinity_word[0] || to_lower_ascii(c) == nan_word[0]) {
          word_ = to_lower_ascii(c) == infinity_word[0] ? infinity_word : nan_word;
          word_length_ = 1;
          state_ = State::word;
          ++p;
        } else {
          return static_cast<std::size_t>(p - text.data());
        }
        continue;
      case State::integer:
        p = take_mantissa_digits(p, end, true);
        // When the piece ends among the digits, the state stays integer and the next piece carries
        // on from there.
        if (p != end && *p == '.') {
          state_ = State::fraction;
          ++p;
        } else if (p != end && (*p == 'e' || *p == 'E')) {
          state_ = State::exponent_mark;
          ++p;
        } else if (p != end) {
          return static_cast<std::size_t>(p - text.data());
        }
        continue;
      case State::point:
        if (!is_digit(c)) {
          return static_cast<std::size_t>(p - text.data());
        }
        state_ = State::fraction;
        continue;
      case State::fraction:
        p = take_mantissa_digits(p, end, false);
        if (p != end && (*p == 'e' || *p == 'E')) {
          state_ = State::exponent_mark;
          ++p;
        } else if (p != end) {
          return static_cast<std::size_t>(p - text.data());
        }
        continue;
      case State::exponent_mark:
        if (c == '+' || c == '-') {
          exponent_negative_ = c == '-';
          state_ = State::exponent_sign;
          ++p;
          continue;
        }
        [[fallthrough]];
      case State::exponent_sign:
        if (!is_digit(c)) {
          return static_cast<std::size_t>(p - text.data());
        }
        state_ = State::exponent;
        continue;
      case State::exponent:
        p = take_exponent_digits(p, end);
        if (p != end) {
          return static_cast<std::size_t>(p - text.data());
        }
        continue;
      case State::word:
        if (word_[word_length_] == '\0' || to_lower_ascii(c) != word_[word_length_]) {
          return static_cast<std::size_t>(p - text.data());
        }
        ++word_length_;
        ++p;
        continue;
    }
  }
  return text.size();
}

// "1." is complete because fraction is reached only with a digit before the point or one waiting
// after it, while "1e" and "1e+" are not. Of the infinity word, "inf" and "infinity" count, but
// "infi" does not.
bool NumberScanner::is_complete() const {
  switch (state_) {
    case State::integer:
    case State::fraction:
    case State::exponent:
      return true;
    case State::word:
      return word_ == nan_word ? word_length_ == 3 : (word_length_ == 3 || word_length_ == 8);
    default:
      return false;
  }
}

double NumberScanner::value() const {
  if (state_ == State::word) {
    const double magnitude = word_ == nan_word ? std::numeric_limits<double>::quiet_NaN()
                                               : std::numeric_limits<double>::infinity();
    return decimal_.negative ? -magnitude : magnitude;
  }
  // For "12.5e3" the digits are 125, point_ is 2 and the exponent 3, so the power passed is 5:
  // 0.125 * 10^5 = 12500.
  return decimal_to_double(decimal_, point_ + (exponent_negative_ ? -exponent_ : exponent_));
}

}  // namespace ad
