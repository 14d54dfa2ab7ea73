#include "main/unicode/utf16.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ad::Utf16ToUtf8;

// Converts the pieces in order, then the end of input.
std::string convert(const std::vector<std::u16string>& pieces) {
  Utf16ToUtf8 converter;
  std::string text;
  for (const std::u16string& piece : pieces) {
    std::string out(Utf16ToUtf8::max_bytes(piece.size()), '\0');
    out.resize(converter.convert(piece, out.data()));
    text += out;
  }
  char last[4];
  text.append(last, converter.finish(last));
  return text;
}

TEST(Utf16ToUtf8, ConvertsEveryLengthOfCharacter) {
  EXPECT_EQ(convert({u"AD \u53CD\u89E3 x \u00E9\u3000\U0001F600\r\n"}),
            "AD \xE5\x8F\x8D\xE8\xA7\xA3 x \xC3\xA9\xE3\x80\x80\xF0\x9F\x98\x80\r\n");
}

// Every bit of every length of character, odd and even: the compiler's own
// UTF-16 and UTF-8 encodings of the same literal are the oracle.
struct EncodedCharacter {
  std::u16string utf16;
  std::string utf8;
};
const EncodedCharacter characters[] = {
    {u"\u0001", "\u0001"},
    {u"\u007F", "\u007F"},
    {u"\u0080", "\u0080"},
    {u"\u07FF", "\u07FF"},
    {u"\u0801", "\u0801"},
    {u"\u5555", "\u5555"},
    {u"\uAAAA", "\uAAAA"},
    {u"\uFFFD", "\uFFFD"},
    {u"\U00010001", "\U00010001"},
    {u"\U0001F601", "\U0001F601"},
    {u"\U0001F63F", "\U0001F63F"},
    {u"\U00055555", "\U00055555"},
    {u"\U000AAAAA", "\U000AAAAA"},
    {u"\U0010FFFF", "\U0010FFFF"},
    // c - 0x10000 a multiple of 0x400: the low surrogate's bits all zero.
    {u"\U00010000", "\U00010000"},
    {u"\U00010400", "\U00010400"},
    {u"\U0001F400", "\U0001F400"},
    {u"\U00020000", "\U00020000"},
};

TEST(Utf16ToUtf8, EveryBitOfEveryLength) {
  for (const EncodedCharacter& c : characters) {
    EXPECT_EQ(convert({c.utf16}), c.utf8) << c.utf8;
    std::u16string out(c.utf8.size(), u'\0');
    out.resize(ad::utf8_to_utf16(c.utf8, out.data()));
    EXPECT_EQ(out, c.utf16) << c.utf8;
  }
}

TEST(Utf16ToUtf8, SurrogatePairSplitBetweenReadsJoinsUp) {
  // U+1F600 is D83D DE00; a numeric escape in a u"" literal is one code unit.
  EXPECT_EQ(convert({u"1\xD83D",
                     u"\xDE00"
                     u"2"}),
            "1\xF0\x9F\x98\x80"
            "2");
  EXPECT_EQ(convert({u"\xD83D", u"", u"\xDE00"}), "\xF0\x9F\x98\x80");
}

TEST(Utf16ToUtf8, UnpairedSurrogatesBecomeAByteThatIsNeverUtf8) {
  EXPECT_EQ(convert({u"1\xD800"
                     u"2"}),
            "1\xFF"
            "2");
  EXPECT_EQ(convert({u"1\xDC00"}), "1\xFF");
  EXPECT_EQ(convert({u"\xD800\xD800\xDC00"}), "\xFF\xF0\x90\x80\x80");
  EXPECT_EQ(convert({u"1\xD800"}), "1\xFF");  // at the end of input
  EXPECT_EQ(convert({u"\xD800", u"\r\n"}), "\xFF\r\n");
}

TEST(Utf8ToUtf16, ConvertsWholeCharactersWithinTheRoomGiven) {
  const std::string text = "AD \xE5\x8F\x8D \xF0\x9F\x98\x80!";
  std::u16string out(text.size(), u'\0');
  out.resize(ad::utf8_to_utf16(text, out.data()));
  EXPECT_EQ(out, u"AD \u53CD \U0001F600!");
  EXPECT_EQ(ad::whole_characters(text, 4), "AD \xE5\x8F\x8D");
  EXPECT_EQ(ad::whole_characters(text, 5), "AD \xE5\x8F\x8D ");
  EXPECT_EQ(ad::whole_characters(text, 6), "AD \xE5\x8F\x8D ");  // the pair needs two units
  EXPECT_EQ(ad::whole_characters(text, 7), "AD \xE5\x8F\x8D \xF0\x9F\x98\x80");
  EXPECT_EQ(ad::whole_characters(text, 100), text);
  // Cut short: still taken when nothing before it is whole, never stuck
  // (its length is the lead byte's: F0 9F 98 is three bytes of four).
  EXPECT_EQ(ad::whole_characters("\xE5\x8F", 100), "\xE5\x8F");
  EXPECT_EQ(ad::whole_characters("\xF0\x9F\x98", 100), "\xF0\x9F\x98");
  EXPECT_EQ(ad::whole_characters("1\xF0\x9F\x98", 100), "1");
  EXPECT_EQ(ad::whole_characters("\xFF", 100), "\xFF");
}

}  // namespace

namespace {

// The end of input settles a waiting high surrogate, and forgets it: a
// converter used again after finish() starts afresh.
TEST(Utf16ToUtf8, FinishForgetsAWaitingHighSurrogate) {
  Utf16ToUtf8 converter;
  char out[Utf16ToUtf8::max_bytes(1)];
  EXPECT_EQ(converter.convert(u"\xD800", out), 0U);
  ASSERT_EQ(converter.finish(out), 1U);
  EXPECT_EQ(out[0], '\xFF');
  ASSERT_EQ(converter.convert(u"\xDC00", out), 1U) << "the low half alone, not paired with the one finished";
  EXPECT_EQ(out[0], '\xFF');
  EXPECT_EQ(converter.finish(out), 0U);
}

}  // namespace
