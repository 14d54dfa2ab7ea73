#include "main/white_space.h"

#include <array>

namespace ad {
namespace {

// The UTF-8 encodings of the 25 White_Space code points.
constexpr std::array<std::string_view, 25> white_space_encodings = {
    "\x09",          // U+0009 character tabulation
    "\x0A",          // U+000A line feed
    "\x0B",          // U+000B line tabulation
    "\x0C",          // U+000C form feed
    "\x0D",          // U+000D carriage return
    "\x20",          // U+0020 space
    "\xC2\x85",      // U+0085 next line
    "\xC2\xA0",      // U+00A0 no-break space
    "\xE1\x9A\x80",  // U+1680 ogham space mark
    "\xE2\x80\x80",  // U+2000 en quad
    "\xE2\x80\x81",  // U+2001 em quad
    "\xE2\x80\x82",  // U+2002 en space
    "\xE2\x80\x83",  // U+2003 em space
    "\xE2\x80\x84",  // U+2004 three-per-em space
    "\xE2\x80\x85",  // U+2005 four-per-em space
    "\xE2\x80\x86",  // U+2006 six-per-em space
    "\xE2\x80\x87",  // U+2007 figure space
    "\xE2\x80\x88",  // U+2008 punctuation space
    "\xE2\x80\x89",  // U+2009 thin space
    "\xE2\x80\x8A",  // U+200A hair space
    "\xE2\x80\xA8",  // U+2028 line separator
    "\xE2\x80\xA9",  // U+2029 paragraph separator
    "\xE2\x80\xAF",  // U+202F narrow no-break space
    "\xE2\x81\x9F",  // U+205F medium mathematical space
    "\xE3\x80\x80",  // U+3000 ideographic space
};

// In valid UTF-8 a whole encoding found at either end is a whole character:
// no encoding begins with a continuation byte.
std::size_t white_space_at_front(std::string_view text) {
  for (const std::string_view encoding : white_space_encodings) {
    if (text.starts_with(encoding)) {
      return encoding.size();
    }
  }
  return 0;
}

std::size_t white_space_at_back(std::string_view text) {
  for (const std::string_view encoding : white_space_encodings) {
    if (text.ends_with(encoding)) {
      return encoding.size();
    }
  }
  return 0;
}

}  // namespace

std::string_view trim_white_space(std::string_view text) {
  while (const std::size_t n = white_space_at_front(text)) {
    text.remove_prefix(n);
  }
  while (const std::size_t n = white_space_at_back(text)) {
    text.remove_suffix(n);
  }
  return text;
}

}  // namespace ad
