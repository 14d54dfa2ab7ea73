#include "main/unicode/white_space.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

// The 25 code points with the Unicode White_Space property (PropList.txt).
constexpr char32_t white_space[] = {
    0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x0020, 0x0085, 0x00A0, 0x1680, 0x2000, 0x2001, 0x2002, 0x2003,
    0x2004, 0x2005, 0x2006, 0x2007, 0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000,
};

bool in_table(char32_t c) {
  return std::find(std::begin(white_space), std::end(white_space), c) != std::end(white_space);
}

// Every code point, so that U+FEFF, U+200B, U+001C..U+001F and the
// neighbours of each range are covered too.
TEST(WhiteSpace, IsExactlyTheUnicodeWhiteSpaceProperty) {
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    ASSERT_EQ(ad::is_white_space(c), in_table(c)) << std::hex << static_cast<unsigned>(c);
  }
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    EXPECT_EQ(ad::is_ascii_white_space(static_cast<unsigned char>(byte)), in_table(byte)) << byte;
  }
}

}  // namespace
