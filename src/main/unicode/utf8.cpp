#include "main/unicode/utf8.h"

namespace ad {

char32_t Utf8Decoder::start(unsigned char lead) {
  if (lead < 0x80) {
    return lead;
  }
  if (lead >= 0xC2 && lead <= 0xDF) {
    remaining_ = 1;
    code_point_ = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    remaining_ = 2;
    code_point_ = lead & 0x0Fu;
    if (lead == 0xE0) {
      low_ = 0xA0;  // below: overlong
    } else if (lead == 0xED) {
      high_ = 0x9F;  // above: surrogates
    }
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    remaining_ = 3;
    code_point_ = lead & 0x07u;
    if (lead == 0xF0) {
      low_ = 0x90;  // below: overlong
    } else if (lead == 0xF4) {
      high_ = 0x8F;  // above: beyond U+10FFFF
    }
  } else {
    return invalid;  // 0x80..0xC1 (stray continuation, overlong), 0xF5..0xFF
  }
  return incomplete;
}

}  // namespace ad
