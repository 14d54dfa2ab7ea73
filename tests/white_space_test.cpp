#include "main/white_space.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using ad::trim_white_space;

// Every White_Space code point, UTF-8 encoded.
// clang-format off
const char* const white_space[] = {
    "\t", "\n", "\v", "\f", "\r", " ", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
    "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82", "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85",
    "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88", "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8",
    "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F", "\xE3\x80\x80",
};
// clang-format on

TEST(TrimWhiteSpace, RemovesEachWhiteSpaceCharacterAtBothEnds) {
  for (const char* ws : white_space) {
    const std::string text = std::string(ws) + ws + "12" + ws;
    EXPECT_EQ(trim_white_space(text), "12") << ::testing::PrintToString(std::string(ws));
    EXPECT_EQ(trim_white_space(std::string(ws) + ws), "") << ::testing::PrintToString(std::string(ws));
  }
}

TEST(TrimWhiteSpace, KeepsEverythingElse) {
  struct Case {
    const char* text;
    const char* trimmed;
  };
  // clang-format off
  const Case cases[] = {
      {"  12  \r", "12"},
      {"\xE3\x80\x80" "273740" "\xE3\x80\x80", "273740"},
      {"1 000", "1 000"},                                    // inside stays
      {"\xEF\xBB\xBF" "1", "\xEF\xBB\xBF" "1"},              // U+FEFF is not white space
      {"\xE2\x80\x8B" "1" "\xE2\x80\x8B", "\xE2\x80\x8B" "1" "\xE2\x80\x8B"},  // nor U+200B
      {"\x1C" "1" "\x1F", "\x1C" "1" "\x1F"},                // nor U+001C..U+001F
      {"\xE2\x80\x8A" "x" "\xE2\x80\x8B", "x" "\xE2\x80\x8B"},  // U+200A is, U+200B is not
      {"\xE3\x81\x80", "\xE3\x81\x80"},                      // U+3040 shares U+3000's lead bytes
      {"", ""},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(trim_white_space(c.text), c.trimmed) << ::testing::PrintToString(std::string(c.text));
  }
}

}  // namespace
