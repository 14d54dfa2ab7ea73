// The number grammar, fed a piece of text at a time:
//
//   number   = [sign] ( word | mantissa [exponent] )
//   word     = "inf" | "infinity" | "nan"              letters in any case
//   mantissa = digits ["." [digits]] | "." digits       at least one digit
//   exponent = ("e" | "E") [sign] digits
//
// ("1." and ".5" are numbers, "." is not). A number may straddle any number
// of pieces; what survives between them is bounded (see BoundedDecimal):
// leading zeros, trailing zeros and the digits beyond the first 800 cost
// time, never memory.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // Where the scanner stands in the grammar; each state has one step below.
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

  // Each step is given at least one character. It takes what its state
  // accepts from the front, moving to the next state, and returns where it
  // stopped: p itself when the character cannot continue the number. A state
  // is named after what has been taken, its step after what it takes:
  //
  //   start          take_sign                  [sign], else as after it
  //   sign           take_mantissa_or_word      ".", a digit or a word's first letter
  //   integer        take_integer_digits        digits, ".", or the exponent's letter
  //   point          take_digit_after_point     the digit that ".5" needs
  //   fraction       take_fraction_digits       digits, or the exponent's letter
  //   exponent_mark  take_exponent_sign         [sign], else as after it
  //   exponent_sign  take_first_exponent_digit  the digit an exponent needs
  //   exponent       take_exponent_digits       digits
  //   word           take_word_letters          the rest of the word
  const char* step(const char* p, const char* end);
  const char* take_sign(const char* p, const char* end);
  const char* take_mantissa_or_word(const char* p, const char* end);
  const char* take_integer_digits(const char* p, const char* end);
  const char* take_digit_after_point(const char* p, const char* end);
  const char* take_fraction_digits(const char* p, const char* end);
  const char* take_exponent_letter(const char* p);
  const char* take_exponent_sign(const char* p, const char* end);
  const char* take_first_exponent_digit(const char* p, const char* end);
  const char* take_exponent_digits(const char* p, const char* end);
  const char* take_word_letters(const char* p, const char* end);

  // Digits of the mantissa: leading zeros, the kept digits, the dropped ones.
  const char* take_mantissa_digits(const char* p, const char* end, bool integer_part);
  const char* keep_digits(const char* p, const char* end);
  const char* drop_digits(const char* p, const char* end);

  State state_ = State::start;
  BoundedDecimal decimal_;     // sign and significant digits
  std::int64_t point_ = 0;     // 10^point_ places the significant digits
  std::int64_t exponent_ = 0;  // the written exponent, saturated
  bool exponent_negative_ = false;
  std::string_view word_;        // "infinity" or "nan" once a letter came
  std::size_t word_length_ = 0;  // letters of word_ matched
};

}  // namespace ad
