// Strict UTF-8: no overlong forms, no surrogates (U+D800..U+DFFF), nothing
// above U+10FFFF, no stray continuation bytes and no truncated sequences.
#pragma once

namespace ad {

// Decodes UTF-8 a byte at a time, so that a character may arrive split
// across any number of pieces of input.
class Utf8Decoder {
 public:
  // What take() returns besides a code point.
  static constexpr char32_t incomplete = 0xFFFFFFFE;  // the character goes on
  static constexpr char32_t invalid = 0xFFFFFFFF;     // the bytes are not UTF-8

  // Takes the next byte: returns the code point it completes, `incomplete`,
  // or `invalid` for a byte that can neither start nor continue a character
  // here (the character in progress is then dropped).
  char32_t take(unsigned char byte) {
    if (remaining_ == 0) {
      return start(byte);
    }
    if (byte < low_ || byte > high_) {
      reset();
      return invalid;
    }
    low_ = 0x80;
    high_ = 0xBF;
    code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
    return --remaining_ == 0 ? code_point_ : incomplete;
  }

  // True while a character has begun and not ended.
  bool in_sequence() const { return remaining_ != 0; }
  void reset() { *this = Utf8Decoder(); }

 private:
  char32_t start(unsigned char lead);

  char32_t code_point_ = 0;
  unsigned remaining_ = 0;  // continuation bytes still to come
  // The range of the next continuation byte: narrower than 0x80..0xBF after
  // the lead bytes whose second byte rules out overlong forms, surrogates or
  // values above U+10FFFF.
  unsigned char low_ = 0x80;
  unsigned char high_ = 0xBF;
};

}  // namespace ad
