/*
 * Carries text between UTF-16 and UTF-8 through buffers the caller supplies; nothing here checks
 * their size, so the room the header asks for is a precondition. Console text goes through
 * convert() piece by piece and then finish(), and high_surrogate_ is the state that links those
 * calls. The other way, whole_characters() cuts off a front part that fits a limit in units, and
 * utf8_to_utf16() converts such a part.
 */
#include "main/unicode/utf16.h"

#include <algorithm>

namespace ad {
namespace {

constexpr char unpaired_surrogate_byte = '\xFF';

bool is_high_surrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_low_surrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Returns the position after the bytes written, so calls chain. U+20AC takes the third branch and
// gives E2 82 AC. Surrogates are not checked for: convert() keeps them out.
char* encode(char32_t c, char* out) {
  if (c < 0x80) {
    *out++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *out++ = static_cast<char>(0xC0 | (c >> 6));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *out++ = static_cast<char>(0xE0 | (c >> 12));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *out++ = static_cast<char>(0xF0 | (c >> 18));
    *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *out++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Length of the UTF-8 character that `lead` begins (valid UTF-8).
std::size_t sequence_length(unsigned char lead) {
  return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
}

}  // namespace

std::size_t Utf16ToUtf8::convert(std::u16string_view text, char* out) {
  char* const start = out;
  for (const char16_t unit : text) {
    // The waiting half is settled first. Paired, it uses up this unit; unpaired, it gives its own
    // 0xFF and the unit is then handled below, perhaps as a new high surrogate.
    if (high_surrogate_ != 0) {
      const char16_t high = high_surrogate_;
      high_surrogate_ = 0;
      if (is_low_surrogate(unit)) {
        // For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        out = encode(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00u), out);
        continue;
      }
      *out++ = unpaired_surrogate_byte;
    }
    if (is_high_surrogate(unit)) {
      high_surrogate_ = unit;
    } else if (is_low_surrogate(unit)) {
      *out++ = unpaired_surrogate_byte;
    } else {
      out = encode(unit, out);
    }
  }
  return static_cast<std::size_t>(out - start);
}

std::size_t Utf16ToUtf8::finish(char* out) {
  if (high_surrogate_ == 0) {
    return 0;
  }
  // Cleared so that the next text does not start with an old half.
  high_surrogate_ = 0;
  *out = unpaired_surrogate_byte;
  return 1;
}

std::string_view whole_characters(std::string_view text, std::size_t max_units) {
  std::size_t size = 0;
  std::size_t units = 0;
  while (size < text.size()) {
    const std::size_t length = sequence_length(static_cast<unsigned char>(text[size]));
    // Four-byte characters lie above U+FFFF and take a surrogate pair.
    const std::size_t needed = length == 4 ? 2 : 1;
    if (units + needed > max_units || size + length > text.size()) {
      break;
    }
    size += length;
    units += needed;
  }
  if (size == 0 && !text.empty()) {
    size = std::min(text.size(),
                    sequence_length(static_cast<unsigned char>(text[0])));  // cut short: still progress
  }
  return text.substr(0, size);
}

std::size_t utf8_to_utf16(std::string_view text, char16_t* out) {
  char16_t* const start = out;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = sequence_length(lead);
    char32_t c = length == 1   ? lead
                 : length == 2 ? (lead & 0x1Fu)
                 : length == 3 ? (lead & 0x0Fu)
                               : (lead & 0x07u);
    // The second bound keeps a character cut short from being read past the end of text.
    for (std::size_t k = 1; k < length && i + k < text.size(); ++k) {
      c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    if (c >= 0x10000) {
      *out++ = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
      *out++ = static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      *out++ = static_cast<char16_t>(c);
    }
  }
  return static_cast<std::size_t>(out - start);
}

}  // namespace ad
