#include "main/white_space.h"

#include "main/utf8.h"

namespace ad {

std::string_view trim_white_space(std::string_view text) {
  // One pass: where the first character that is not white space begins, and
  // where the last one ends.
  Utf8Decoder decoder;
  std::size_t first = text.size();
  std::size_t last = 0;
  std::size_t start = 0;  // where the character being decoded began
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!decoder.in_sequence()) {
      start = i;
    }
    const char32_t c = decoder.take(static_cast<unsigned char>(text[i]));
    if (c == Utf8Decoder::incomplete || is_white_space(c)) {
      continue;
    }
    first = first < start ? first : start;
    last = i + 1;
  }
  return first < last ? text.substr(first, last - first) : text.substr(0, 0);
}

}  // namespace ad
