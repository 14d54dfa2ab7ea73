#include "main/unicode/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace {

// Whole text through the decoder: valid when no byte is rejected and no
// character is left open at the end.
bool is_valid_utf8(std::string_view bytes) {
  ad::Utf8Decoder decoder;
  for (const char byte : bytes) {
    if (decoder.take(static_cast<unsigned char>(byte)) == ad::Utf8Decoder::invalid) {
      return false;
    }
  }
  return !decoder.in_sequence();
}

TEST(Utf8, AcceptsWellFormedText) {
  // clang-format off
  const char* valid[] = {
      "",
      "273740\r",
      "AD 反解 x 计算器",
      "\xC2\x80",              // U+0080, smallest two-byte
      "\xDF\xBF",              // U+07FF
      "\xE0\xA0\x80",          // U+0800, smallest three-byte
      "\xED\x9F\xBF",          // U+D7FF, just below the surrogates
      "\xEE\x80\x80",          // U+E000, just above them
      "\xEF\xBB\xBF",          // U+FEFF
      "\xF0\x90\x80\x80",      // U+10000, smallest four-byte
      "\xF4\x8F\xBF\xBF",      // U+10FFFF, the last code point
  };
  // clang-format on
  for (const char* text : valid) {
    EXPECT_TRUE(is_valid_utf8(text)) << text;
  }
  EXPECT_TRUE(is_valid_utf8(std::string_view("\0", 1)));
}

TEST(Utf8, RejectsMalformedText) {
  // clang-format off
  const char* invalid[] = {
      "\x80",                  // stray continuation byte
      "a\xBF" "b",             //
      "\xC0\xAF",              // overlong '/'
      "\xC1\xBF",              // overlong
      "\xE0\x9F\xBF",          // overlong three-byte
      "\xF0\x8F\xBF\xBF",      // overlong four-byte
      "\xED\xA0\x80",          // U+D800, a surrogate
      "\xED\xBF\xBF",          // U+DFFF
      "\xF4\x90\x80\x80",      // U+110000
      "\xF5\x80\x80\x80",      // lead byte beyond the range
      "\xFF",                  //
      "\xFE",                  //
      "\xC2",                  // truncated at the end
      "\xE3\x80",              //
      "\xF0\x90\x80",          //
      "\xE3\x80" "0",          // continuation replaced by ASCII
      "\xC2\xC2\xA0",          // a lead byte where a continuation belongs
      "12\xFF" "34",           //
  };
  // clang-format on
  for (const char* text : invalid) {
    EXPECT_FALSE(is_valid_utf8(text)) << ::testing::PrintToString(std::string(text));
  }
}

}  // namespace
