// White space is exactly the Unicode White_Space property: U+0009..U+000D,
// U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F and U+3000. U+FEFF (the byte order mark), U+200B and U+001C..U+001F
// are not white space.
#pragma once

namespace ad {

constexpr bool is_ascii_white_space(unsigned char byte) {
  return (byte >= 0x09 && byte <= 0x0D) || byte == 0x20;
}

constexpr bool is_white_space(char32_t c) {
  if (c < 0x80) {
    return is_ascii_white_space(static_cast<unsigned char>(c));
  }
  return c == 0x85 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 ||
         c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000;
}

}  // namespace ad
