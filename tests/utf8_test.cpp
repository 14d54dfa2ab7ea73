#include "main/unicode/utf8.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <optional>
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

// An independent model of strict UTF-8, written from the definition rather
// than from the decoder's ranges: the lead byte's high bits give the length,
// every other byte must be 10xxxxxx, and the value must need that length,
// lie outside the surrogates and not pass U+10FFFF. Returns the code point of
// `bytes` when they are exactly one character, else nothing.
std::optional<char32_t> model_code_point(std::string_view bytes) {
  if (bytes.empty()) {
    return std::nullopt;
  }
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    length = 1, value = lead;
  } else if (lead >> 5 == 0x6) {
    length = 2, value = lead & 0x1Fu;
  } else if (lead >> 4 == 0xE) {
    length = 3, value = lead & 0x0Fu;
  } else if (lead >> 3 == 0x1E) {
    length = 4, value = lead & 0x07u;
  } else {
    return std::nullopt;
  }
  if (bytes.size() != length) {
    return std::nullopt;
  }
  for (const char byte : bytes.substr(1)) {
    const auto unit = static_cast<unsigned char>(byte);
    if (unit >> 6 != 0x2) {
      return std::nullopt;
    }
    value = value << 6 | (unit & 0x3Fu);
  }
  constexpr char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF) {
    return std::nullopt;
  }
  return value;
}

// What the decoder makes of `bytes` from a fresh start: the code point when
// it completes exactly at the last byte, having asked for each byte before
// it; nothing when it refuses a byte or is left waiting.
std::optional<char32_t> decoded_code_point(std::string_view bytes) {
  ad::Utf8Decoder decoder;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const char32_t result = decoder.take(static_cast<unsigned char>(bytes[i]));
    const bool last = i + 1 == bytes.size();
    if (result == ad::Utf8Decoder::invalid || (result == ad::Utf8Decoder::incomplete) == last) {
      return std::nullopt;
    }
    if (last) {
      return result;
    }
  }
  return std::nullopt;
}

std::string printable(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    constexpr char digits[] = "0123456789ABCDEF";
    const auto unit = static_cast<unsigned char>(byte);
    text += {' ', digits[unit >> 4], digits[unit & 0xF]};
  }
  return text;
}

// Tricky characters and near misses, with the code point the model must
// give, so that the model itself is held to known answers.
TEST(Utf8, DecodesTheCodePoint) {
  struct Case {
    const char* bytes;
    char32_t code_point;  // 0xFFFFFFFF: not one character
  };
  constexpr char32_t none = 0xFFFFFFFF;
  // clang-format off
  const Case cases[] = {
      {"A", 0x41},
      {"\x7F", 0x7F},
      {"\xC2\x80", 0x80},              {"\xDF\xBF", 0x7FF},
      {"\xC2\xA0", 0xA0},              // no-break space
      {"\xE0\xA0\x80", 0x800},         {"\xE0\x9F\xBF", none},    // E0: from A0
      {"\xE2\x80\x80", 0x2000},        // en quad, white space
      {"\xE2\xC0\x80", none},          // C0 is no continuation byte
      {"\xE3\x80\x80", 0x3000},        // ideographic space
      {"\xED\x9F\xBF", 0xD7FF},        {"\xED\xA0\x80", none},    // ED: up to 9F
      {"\xEF\xBF\xBF", 0xFFFF},
      {"\xF0\x90\x80\x80", 0x10000},   {"\xF0\x8F\xBF\xBF", none},  // F0: from 90
      {"\xF0\x9F\x98\x80", 0x1F600},   // an emoji
      {"\xF1\x80\x80\xA0", 0x40020},   // low bits of a space
      {"\xF3\x80\x80\x85", 0xC0005},   // low bits of U+0085
      {"\xF4\x83\x80\x80", 0x103000},  // low bits of U+3000
      {"\xF4\x8F\xBF\xBF", 0x10FFFF},  {"\xF4\x90\x80\x80", none},  // F4: up to 8F
      {"\x80", none},                   {"\xBF", none},              // stray continuations
      {"\x82\x80\x80", none},          {"\x90\x80\x80\x80", none},
      {"\xC0\xA0", none},              {"\xC1\xBF", none},          // overlong
      {"\xF5\x80\x80\x80", none},      {"\xFF", none},
  };
  // clang-format on
  for (const Case& test : cases) {
    const std::string_view bytes = test.bytes;
    const std::optional<char32_t> expected =
        test.code_point == none ? std::nullopt : std::optional<char32_t>(test.code_point);
    EXPECT_EQ(model_code_point(bytes), expected) << printable(bytes);
    EXPECT_EQ(decoded_code_point(bytes), expected) << printable(bytes);
  }
}

void expect_decoded_as_the_model(const std::string& bytes) {
  EXPECT_EQ(decoded_code_point(bytes), model_code_point(bytes)) << printable(bytes);
}

// `bytes` followed by one and by two bytes from the edges of each range.
void expect_continued_as_the_model(const std::string& bytes) {
  const unsigned char edges[] = {0x00, 0x20, 0x7F, 0x80, 0x81, 0x8F, 0x90, 0x9F, 0xA0, 0xBF, 0xC0, 0xFF};
  for (const unsigned char third : edges) {
    const std::string three = bytes + static_cast<char>(third);
    expect_decoded_as_the_model(three);
    for (const unsigned char fourth : edges) {
      expect_decoded_as_the_model(three + static_cast<char>(fourth));
    }
  }
}

// The decoder against the model: every sequence of one and two bytes; of
// three and four bytes, every second byte after each lead byte from E0 up
// (and a few others), continued from the edges of each range.
TEST(Utf8, DecodesAsTheModelDoes) {
  for (unsigned first = 0; first < 256; ++first) {
    expect_decoded_as_the_model(std::string(1, static_cast<char>(first)));
    const bool longer = first >= 0xE0 || first == 0x41 || first == 0x80 || first == 0xC2;
    for (unsigned second = 0; second < 256; ++second) {
      const std::string two = {static_cast<char>(first), static_cast<char>(second)};
      expect_decoded_as_the_model(two);
      if (longer) {
        expect_continued_as_the_model(two);
      }
    }
  }
}

// The bytes that may follow each lead byte, as the Unicode Standard's table
// of well-formed byte sequences (Table 3-7) gives them; every later byte of
// a character is 80..BF.
struct FollowingByte {
  unsigned first_lead, last_lead, low, high;
};
constexpr FollowingByte well_formed_second_bytes[] = {
    {0xC2, 0xDF, 0x80, 0xBF}, {0xE0, 0xE0, 0xA0, 0xBF}, {0xE1, 0xEC, 0x80, 0xBF}, {0xED, 0xED, 0x80, 0x9F},
    {0xEE, 0xEF, 0x80, 0xBF}, {0xF0, 0xF0, 0x90, 0xBF}, {0xF1, 0xF3, 0x80, 0xBF}, {0xF4, 0xF4, 0x80, 0x8F},
};

// Takes `prefix` (each byte but the last incomplete), then `next`: whether
// the decoder refused `next` there, at once, and when it did, that it
// starts afresh (a digit after it is a digit).
void expect_refused_at_once_exactly_when(std::string_view prefix, unsigned next, bool out_of_range) {
  ad::Utf8Decoder decoder;
  for (const char byte : prefix) {
    ASSERT_EQ(decoder.take(static_cast<unsigned char>(byte)), ad::Utf8Decoder::incomplete)
        << printable(prefix);
  }
  const char32_t result = decoder.take(static_cast<unsigned char>(next));
  const std::string shown = printable(prefix) + printable(std::string(1, static_cast<char>(next)));
  EXPECT_EQ(result == ad::Utf8Decoder::invalid, out_of_range) << shown;
  if (out_of_range) {
    EXPECT_FALSE(decoder.in_sequence()) << shown;
    EXPECT_EQ(decoder.take('5'), U'5') << shown;
  }
}

// A byte that cannot continue the character begun is reported at that
// byte, not later: after C2, another C2 is refused there (left unreported,
// the count of bytes still expected would wrap, and a line of billions of
// continuation bytes would end in a character).
TEST(Utf8, RefusesAByteOutOfRangeAtOnce) {
  for (const FollowingByte& range : well_formed_second_bytes) {
    for (unsigned lead = range.first_lead; lead <= range.last_lead; ++lead) {
      for (unsigned second = 0; second < 256; ++second) {
        expect_refused_at_once_exactly_when(std::string(1, static_cast<char>(lead)), second,
                                            second < range.low || second > range.high);
      }
    }
  }
  for (const std::string_view prefix : {"\xE1\x80", "\xF0\x90", "\xF4\x8F", "\xF1\x80\x80", "\xF4\x8F\xBF"}) {
    for (unsigned next = 0; next < 256; ++next) {
      expect_refused_at_once_exactly_when(prefix, next, next < 0x80 || next > 0xBF);
    }
  }
}

}  // namespace
