#include "main/utf8.h"

namespace ad {
namespace {

bool in_range(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// Length of the well-formed sequence at the front of bytes, or 0. The second
// byte's range depends on the lead byte; that is what rules out overlong
// forms, surrogates and values above U+10FFFF.
std::size_t sequence_length(std::string_view bytes) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char second_low = 0x80;
  unsigned char second_high = 0xBF;
  if (lead < 0x80) {
    return 1;
  } else if (in_range(lead, 0xC2, 0xDF)) {
    length = 2;
  } else if (lead == 0xE0) {
    length = 3;
    second_low = 0xA0;  // below: overlong
  } else if (lead == 0xED) {
    length = 3;
    second_high = 0x9F;  // above: surrogates
  } else if (in_range(lead, 0xE1, 0xEF)) {
    length = 3;
  } else if (lead == 0xF0) {
    length = 4;
    second_low = 0x90;  // below: overlong
  } else if (lead == 0xF4) {
    length = 4;
    second_high = 0x8F;  // above: beyond U+10FFFF
  } else if (in_range(lead, 0xF1, 0xF3)) {
    length = 4;
  } else {
    return 0;  // 0x80..0xC1, 0xF5..0xFF
  }
  if (bytes.size() < length || !in_range(byte(1), second_low, second_high)) {
    return 0;
  }
  for (std::size_t i = 2; i < length; ++i) {
    if (!in_range(byte(i), 0x80, 0xBF)) {
      return 0;
    }
  }
  return length;
}

}  // namespace

bool is_valid_utf8(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t length = sequence_length(bytes);
    if (length == 0) {
      return false;
    }
    bytes.remove_prefix(length);
  }
  return true;
}

}  // namespace ad
