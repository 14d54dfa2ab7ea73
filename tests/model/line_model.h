// An independent model of what an input line means: strict UTF-8 decoding,
// the White_Space table, trimming, the quit words and the number grammar,
// written plainly from the rules and sharing no code with the program. The
// value of a number is the C library's strtod (correctly rounded in the "C"
// locale). The differential test and the fuzz targets hold the program to it.
#pragma once

#include <cctype>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ad::model {

// Decodes strict UTF-8 into code points; false on any malformed sequence.
inline bool decode_utf8(std::string_view bytes, std::u32string& out) {
  out.clear();
  for (std::size_t i = 0; i < bytes.size();) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    std::size_t n = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || i + n > bytes.size()) {
      return false;
    }
    char32_t cp = n == 1 ? b0 : n == 2 ? (b0 & 0x1F) : n == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    for (std::size_t k = 1; k < n; ++k) {
      const auto b = static_cast<unsigned char>(bytes[i + k]);
      if ((b & 0xC0) != 0x80) {
        return false;
      }
      cp = (cp << 6) | (b & 0x3F);
    }
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < smallest[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    out += cp;
    i += n;
  }
  return true;
}

inline bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// The number grammar as a state machine (std::regex recurses per character
// and cannot take the long lines).
inline bool is_number(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string unsigned_text =
      (!text.empty() && (text[0] == '+' || text[0] == '-')) ? text.substr(1) : text;
  if (unsigned_text == "inf" || unsigned_text == "infinity" || unsigned_text == "nan") {
    return true;
  }
  enum State { start, sign, integer, point_after_digits, lone_point, fraction, e, e_sign, exponent, reject };
  State state = start;
  for (const char c : text) {
    const bool digit = c >= '0' && c <= '9';
    switch (state) {
      case start:
        state = digit ? integer : (c == '+' || c == '-') ? sign : c == '.' ? lone_point : reject;
        break;
      case sign:
        state = digit ? integer : c == '.' ? lone_point : reject;
        break;
      case integer:
        state = digit ? integer : c == '.' ? point_after_digits : c == 'e' ? e : reject;
        break;
      case point_after_digits:
      case fraction:
        state = digit ? fraction : c == 'e' ? e : reject;
        break;
      case lone_point:
        state = digit ? fraction : reject;
        break;
      case e:
        state = digit ? exponent : (c == '+' || c == '-') ? e_sign : reject;
        break;
      case e_sign:
      case exponent:
        state = digit ? exponent : reject;
        break;
      case reject:
        return false;
    }
  }
  return state == integer || state == point_after_digits || state == fraction || state == exponent;
}

enum class Meaning { number, not_a_number, quit };

struct Line {
  Meaning meaning = Meaning::not_a_number;
  double value = 0.0;   // when a number: strtod's value
  std::string trimmed;  // the text between the white space, when it is ASCII
  bool trimmed_is_ascii = false;
};

// What one input line (without its line feed) means.
inline Line line_meaning(std::string_view bytes) {
  Line line;
  std::u32string text;
  if (!decode_utf8(bytes, text)) {
    return line;
  }
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && is_white_space(text[first])) ++first;
  while (last > first && is_white_space(text[last - 1])) --last;
  for (std::size_t i = first; i < last; ++i) {
    if (text[i] >= 0x80) {
      return line;  // the grammar is ASCII only
    }
    line.trimmed += static_cast<char>(text[i]);
  }
  line.trimmed_is_ascii = true;
  if (line.trimmed == "q" || line.trimmed == "Q") {
    line.meaning = Meaning::quit;
  } else if (is_number(line.trimmed)) {
    line.meaning = Meaning::number;
    line.value = std::strtod(line.trimmed.c_str(), nullptr);
  }
  return line;
}

// Texts that are not numbers, many of which strtod would take at least in
// part: other notations, other signs, words, white space, other digits.
// clang-format off
inline const std::vector<std::string_view> not_numbers = {
    "", "+", "-", ".", "+.", "-.e1", ".e1", "e5", "1e", "1e+", "1e-", "1e+-1", "1e+-5", "1e5.5", "1..2", "..1",
    "1..", "1.2.3", "1.5.", "--1", "+-1", "-+1", "1-", "1_000", "1_0", "1,5", "1 000", " 1", "\t1", "1 ",
    "0x10", "0X1P3", "0X1p3", "0x.8p1", "0b1", "0b101", "1f", "1d", "1L", "12abc", "quit", "q", "in", "infin",
    "infinit", "infinityy", "infx", "nana", "nanx", "nan(1)", "nan(123)", "nan()", "-inf-", "i nf", "∞",
    "٣",                  // an Arabic-Indic digit
    "１２",               // full-width digits
    "\xEF\xBB\xBF" "1",   // a byte order mark before the number
    "1\xE3\x80\x80" "2",  // white space inside
    std::string_view("1\0", 2),
};
// clang-format on

}  // namespace ad::model
