// The number grammar, fed a piece of text at a time:
//   [+|-] ( inf | infinity | nan )            letters in any case
//   [+|-] digits [. digits] [(e|E) [+|-] digits]
// with at least one digit in the mantissa ("1." and ".5" are numbers, "." is
// not). A number may straddle any number of pieces; what survives between
// them is bounded (see BoundedDecimal): leading zeros, trailing zeros and the
// digits beyond the first 800 cost time, never memory.
#pragma once

#include <cstdint>
#include <limits>
#include <string_view>

#include "main/number/decimal_to_double.h"

namespace ad {

class NumberScanner {
 public:
  // Takes characters from the front of text while they continue a number,
  // and returns how many it took: it stops at the first one that cannot.
  std::size_t take(std::string_view text);
  // True when the characters taken so far are a whole number.
  bool is_complete() const;
  // The nearest double to the number taken so far; only when is_complete().
  double value() const;
  void reset();

 private:
  enum class State : unsigned char {
    start,          // nothing yet
    sign,           // "+" or "-"
    integer,        // digits before a point
    point,          // a point with no digit before it
    fraction,       // after a point with a digit on one side of it
    exponent_mark,  // "e" or "E"
    exponent_sign,  // its sign
    exponent,       // its digits
    word,           // letters of "inf", "infinity" or "nan"
  };

  const char* take_mantissa_digits(const char* p, const char* end, bool integer_part);
  const char* take_more_mantissa_digits(const char* p, const char* end, bool integer_part);
  const char* take_exponent_digits(const char* p, const char* end);

  State state_ = State::start;
  BoundedDecimal decimal_;     // sign and significant digits
  std::int64_t point_ = 0;     // 10^point_ places the significant digits
  std::int64_t exponent_ = 0;  // the written exponent, saturated
  bool exponent_negative_ = false;
  const char* word_ = nullptr;   // "infinity" or "nan" once a letter came
  std::size_t word_length_ = 0;  // letters of word_ matched
};

// Inline: the line scanner asks at the end of every line.
inline bool NumberScanner::is_complete() const {
  constexpr unsigned whole = (1u << static_cast<unsigned>(State::integer)) |
                             (1u << static_cast<unsigned>(State::fraction)) |
                             (1u << static_cast<unsigned>(State::exponent));
  if (((1u << static_cast<unsigned>(state_)) & whole) != 0) {
    return true;
  }
  // "inf", "infinity" or "nan"
  return state_ == State::word && (word_length_ == 3 || (word_length_ == 8 && word_[0] == 'i'));
}

inline double NumberScanner::value() const {
  if (state_ == State::word) {  // "inf", "infinity" or "nan"
    const double magnitude =
        word_[0] == 'n' ? std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::infinity();
    return decimal_.negative ? -magnitude : magnitude;
  }
  return decimal_to_double(decimal_, point_ + (exponent_negative_ ? -exponent_ : exponent_));
}

inline void NumberScanner::reset() {
  state_ = State::start;
  decimal_.negative = false;
  decimal_.count = 0;
  decimal_.leading_value = 0;
  decimal_.inexact = false;
  point_ = 0;
  exponent_ = 0;
  exponent_negative_ = false;
}

}  // namespace ad
