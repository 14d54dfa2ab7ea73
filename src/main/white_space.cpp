#include "main/white_space.h"

#include <array>

namespace ad {
namespace {

// U+0009..U+000D and U+0020: the ASCII white space.
bool is_ascii_white_space(unsigned char byte) { return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20; }

// The UTF-8 encodings of the other 19 White_Space code points.
constexpr std::array<std::string_view, 19> non_ascii_white_space = {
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

// Length of the white space character at the front of text, or 0. In valid
// UTF-8 a whole encoding found at either end is a whole character: no
// encoding begins with a continuation byte.
std::size_t white_space_at_front(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto byte = static_cast<unsigned char>(text.front());
  if (byte < 0x80) {
    return is_ascii_white_space(byte) ? 1 : 0;
  }
  for (const std::string_view encoding : non_ascii_white_space) {
    if (text.starts_with(encoding)) {
      return encoding.size();
    }
  }
  return 0;
}

// Length of the white space character at the back of text, or 0.
std::size_t white_space_at_back(std::string_view text) {
  if (text.empty()) {
    return 0;
  }
  const auto byte = static_cast<unsigned char>(text.back());
  if (byte < 0x80) {
    return is_ascii_white_space(byte) ? 1 : 0;
  }
  for (const std::string_view encoding : non_ascii_white_space) {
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
