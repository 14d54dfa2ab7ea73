// UTF-16, as the Windows console speaks it, to and from UTF-8, a piece at a
// time and into fixed buffers: nothing is allocated.
#pragma once

#include <cstddef>
#include <string_view>

namespace ad {

// Converts console text as it is read. A surrogate pair split between two
// reads joins up; an unpaired surrogate becomes the byte 0xFF, which is never
// UTF-8, so that the line holding it is not a number.
class Utf16ToUtf8 {
 public:
  // Room that convert() needs for `units` code units.
  static constexpr std::size_t max_bytes(std::size_t units) { return 3 * units + 4; }

  // Converts text into out (room for max_bytes(text.size())) and returns the
  // bytes written. A high surrogate at the end waits for the next piece.
  std::size_t convert(std::u16string_view text, char* out);
  // The end of input: a high surrogate still waiting is unpaired.
  std::size_t finish(char* out);

 private:
  char16_t high_surrogate_ = 0;  // waiting for its low half; 0 when none
};

// The longest front part of UTF-8 text that holds whole characters and
// converts into at most `max_units` UTF-16 units (max_units >= 2); never
// nothing while text is not empty (a character cut short at its end comes
// whole as far as it goes).
std::string_view whole_characters(std::string_view text, std::size_t max_units);

// Converts valid UTF-8 text into out (room for text.size() units) and
// returns the units written.
std::size_t utf8_to_utf16(std::string_view text, char16_t* out);

}  // namespace ad
