#include "main/number/number_scanner.h"

#include <cstring>
#include <limits>

namespace ad {
namespace {

// 10^17: an exponent this large is far beyond any double's range, and ten
// times it stays far inside int64.
constexpr std::int64_t exponent_limit = 100'000'000'000'000'000;

constexpr std::string_view infinity_word = "infinity";
constexpr std::string_view nan_word = "nan";

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_sign(char c) { return c == '+' || c == '-'; }
bool is_exponent_mark(char c) { return c == 'e' || c == 'E'; }
char to_lower_ascii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Runs of zeros, eight at a time while eight remain: on lines of a billion
// zeros (`bench/bench.py huge-lines`, 11 interleaved pairs) the CPU time
// falls from 2.0 to 1.3 and from 2.3 to 1.2 times the floor.
const char* skip_zeros(const char* p, const char* end) {
  while (end - p >= 8 && std::memcmp(p, "00000000", 8) == 0) {
    p += 8;
  }
  while (p != end && *p == '0') {
    ++p;
  }
  return p;
}

const char* skip_digits(const char* p, const char* end) {
  while (p != end && is_digit(*p)) {
    ++p;
  }
  return p;
}

}  // namespace

std::size_t NumberScanner::take(std::string_view text) {
  const char* const first = text.data();
  const char* const end = first + text.size();
  const char* p = first;
  while (p != end) {
    const char* const next = step(p, end);
    if (next == p) {
      break;
    }
    p = next;
  }
  return static_cast<std::size_t>(p - first);
}

const char* NumberScanner::step(const char* p, const char* end) {
  switch (state_) {
    case State::start:
      return take_sign(p, end);
    case State::sign:
      return take_mantissa_or_word(p, end);
    case State::integer:
      return take_integer_digits(p, end);
    case State::point:
      return take_digit_after_point(p, end);
    case State::fraction:
      return take_fraction_digits(p, end);
    case State::exponent_mark:
      return take_exponent_sign(p, end);
    case State::exponent_sign:
      return take_first_exponent_digit(p, end);
    case State::exponent:
      return take_exponent_digits(p, end);
    case State::word:
      return take_word_letters(p, end);
  }
  return p;
}

// [sign]
const char* NumberScanner::take_sign(const char* p, const char* end) {
  if (is_sign(*p)) {
    decimal_.negative = *p == '-';
    state_ = State::sign;
    return p + 1;
  }
  return take_mantissa_or_word(p, end);
}

// word | digits ... | "." digits
const char* NumberScanner::take_mantissa_or_word(const char* p, const char* end) {
  if (*p == '.') {
    state_ = State::point;
    return p + 1;
  }
  if (is_digit(*p)) {
    state_ = State::integer;
    return take_mantissa_digits(p, end, true);
  }
  const char letter = to_lower_ascii(*p);
  if (letter == infinity_word[0] || letter == nan_word[0]) {
    word_ = letter == infinity_word[0] ? infinity_word : nan_word;
    word_length_ = 1;
    state_ = State::word;
    return p + 1;
  }
  return p;
}

// digits ["." [digits]] [exponent]
const char* NumberScanner::take_integer_digits(const char* p, const char* end) {
  if (is_digit(*p)) {
    return take_mantissa_digits(p, end, true);
  }
  if (*p == '.') {
    state_ = State::fraction;
    return p + 1;
  }
  return take_exponent_letter(p);
}

// "." with no digit before it: a digit must follow.
const char* NumberScanner::take_digit_after_point(const char* p, const char* end) {
  if (!is_digit(*p)) {
    return p;
  }
  state_ = State::fraction;
  return take_mantissa_digits(p, end, false);
}

// [digits] [exponent] after the point
const char* NumberScanner::take_fraction_digits(const char* p, const char* end) {
  if (is_digit(*p)) {
    return take_mantissa_digits(p, end, false);
  }
  return take_exponent_letter(p);
}

// "e" or "E", where a whole mantissa may end
const char* NumberScanner::take_exponent_letter(const char* p) {
  if (!is_exponent_mark(*p)) {
    return p;
  }
  state_ = State::exponent_mark;
  return p + 1;
}

// [sign] digits after "e" or "E"
const char* NumberScanner::take_exponent_sign(const char* p, const char* end) {
  if (is_sign(*p)) {
    exponent_negative_ = *p == '-';
    state_ = State::exponent_sign;
    return p + 1;
  }
  return take_first_exponent_digit(p, end);
}

// the exponent's first digit
const char* NumberScanner::take_first_exponent_digit(const char* p, const char* end) {
  if (!is_digit(*p)) {
    return p;
  }
  state_ = State::exponent;
  return take_exponent_digits(p, end);
}

// the exponent's digits, saturated: far beyond any double's range either way
const char* NumberScanner::take_exponent_digits(const char* p, const char* end) {
  for (; p != end && is_digit(*p) && exponent_ < exponent_limit; ++p) {
    exponent_ = exponent_ * 10 + (*p - '0');
  }
  return skip_digits(p, end);
}

// the rest of "inf", "infinity" or "nan", in any case
const char* NumberScanner::take_word_letters(const char* p, const char* end) {
  while (p != end && word_length_ < word_.size() && to_lower_ascii(*p) == word_[word_length_]) {
    ++word_length_;
    ++p;
  }
  return p;
}

// Leading zeros move only the point (0.001 is 0.1 * 10^-2), the first
// max_digits significant digits are kept, and beyond them only whether a
// non-zero digit came is.
const char* NumberScanner::take_mantissa_digits(const char* p, const char* end, bool integer_part) {
  if (decimal_.count == 0) {
    const char* const zeros_end = skip_zeros(p, end);
    if (!integer_part) {
      point_ -= zeros_end - p;
    }
    p = zeros_end;
  }
  const char* const significant = p;
  p = drop_digits(keep_digits(p, end), end);
  if (integer_part) {
    point_ += p - significant;
  }
  return p;
}

const char* NumberScanner::keep_digits(const char* p, const char* end) {
  std::size_t count = decimal_.count;
  for (; p != end && is_digit(*p) && count < BoundedDecimal::max_digits; ++p) {
    decimal_.digits[count++] = *p;
  }
  decimal_.count = count;
  return p;
}

const char* NumberScanner::drop_digits(const char* p, const char* end) {
  if (decimal_.count < BoundedDecimal::max_digits) {
    return p;  // keep_digits stopped at something that is no digit
  }
  if (!decimal_.inexact) {
    p = skip_zeros(p, end);
    decimal_.inexact = p != end && is_digit(*p);
  }
  return skip_digits(p, end);
}

void NumberScanner::reset() {
  state_ = State::start;
  decimal_.negative = false;
  decimal_.count = 0;  // the digits themselves are left: only the first count are read
  decimal_.inexact = false;
  point_ = 0;
  exponent_ = 0;
  exponent_negative_ = false;
  word_ = {};
  word_length_ = 0;
}

bool NumberScanner::is_complete() const {
  switch (state_) {
    case State::integer:
    case State::fraction:
    case State::exponent:
      return true;
    case State::word:
      return word_length_ == 3 || word_length_ == infinity_word.size();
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
  return decimal_to_double(decimal_, point_ + (exponent_negative_ ? -exponent_ : exponent_));
}

}  // namespace ad
