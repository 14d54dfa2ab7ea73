#include "main/lines/line_scanner.h"

#include <cstring>

#include "main/unicode/white_space.h"

namespace ad {
namespace {

// U+3000, the ideographic space: long runs of it are skipped whole.
bool is_ideographic_space(const char* p, const char* end) {
  return end - p >= 3 && p[0] == '\xE3' && p[1] == '\x80' && p[2] == '\x80';
}

// A sign, a point or a digit: the number scanner takes it whatever follows.
bool could_start_number(char c) {
  return static_cast<unsigned char>(c - '0') <= 9 || c == '-' || c == '+' || c == '.';
}

}  // namespace

void LineScanner::take_white_space() {
  if (phase_ == Phase::number) {
    phase_ = number_.is_complete() ? Phase::after_number : Phase::rejected;
  }
}

std::optional<ScannedLine> LineScanner::scan(std::string_view& bytes) {
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  // The usual line, kept light: a number from its first byte to the line
  // feed, all in this piece.
  if (phase_ == Phase::leading && p != end && could_start_number(*p) && !decoder_.in_sequence()) {
    in_line_ = true;
    phase_ = Phase::number;
    p += number_.take(std::string_view(p, static_cast<std::size_t>(end - p)));  // at least the first byte
    if (p != end && *p == '\n') {
      bytes.remove_prefix(static_cast<std::size_t>(p + 1 - bytes.data()));
      return finish();
    }
  }
  return scan_from(bytes, p);
}

std::optional<ScannedLine> LineScanner::scan_from(std::string_view& bytes, const char* p) {
  const char* const end = bytes.data() + bytes.size();
  in_line_ = in_line_ || p != end;
  const auto line_ends_at = [&](const char* feed) {
    bytes.remove_prefix(static_cast<std::size_t>(feed + 1 - bytes.data()));
    return finish();
  };
  while (p != end) {
    if (phase_ == Phase::rejected) {
      // Nothing can change the answer any more: only the line feed matters.
      const void* feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
      if (feed == nullptr) {
        break;
      }
      return line_ends_at(static_cast<const char*>(feed));
    }
    const auto byte = static_cast<unsigned char>(*p);
    if (byte < 0x80 && decoder_.in_sequence()) {
      phase_ = Phase::rejected;  // a character cut short; the byte (perhaps the line feed) stays
      decoder_.reset();
      continue;
    }
    if (byte >= 0x80) {
      if (!decoder_.in_sequence() && is_ideographic_space(p, end)) {
        take_white_space();
        for (p += 3; is_ideographic_space(p, end); p += 3) {
        }
        continue;
      }
      const char32_t c = decoder_.take(byte);
      ++p;
      if (c == Utf8Decoder::incomplete) {
        continue;
      }
      if (c == Utf8Decoder::invalid || !is_white_space(c)) {
        phase_ = Phase::rejected;
        continue;
      }
      take_white_space();
      continue;
    }
    if (byte == '\n') {
      return line_ends_at(p);
    }
    if (is_ascii_white_space(byte)) {
      take_white_space();
      for (++p; p != end && *p == ' '; ++p) {  // runs of spaces
      }
      continue;
    }
    switch (phase_) {
      case Phase::leading:
        if (byte == 'q' || byte == 'Q') {
          phase_ = Phase::quit;
          ++p;
          continue;
        }
        phase_ = Phase::number;
        [[fallthrough]];
      case Phase::number: {
        const std::size_t taken = number_.take(std::string_view(p, static_cast<std::size_t>(end - p)));
        if (taken == 0) {
          phase_ = Phase::rejected;  // a character no number can hold here
        }
        p += taken;
        if (p != end && *p == '\n') {
          return line_ends_at(p);  // the usual end of a number's line
        }
        continue;
      }
      default:  // anything after a quit word or after a whole number
        phase_ = Phase::rejected;
        continue;
    }
  }
  bytes.remove_prefix(bytes.size());
  return std::nullopt;
}

ScannedLine LineScanner::finish() {
  ScannedLine line;
  if (decoder_.in_sequence()) {
    phase_ = Phase::rejected;  // the line ended inside a character
    decoder_.reset();          // (out of a character, it is in its first state already)
  }
  if (phase_ == Phase::quit) {
    line.kind = ScannedLine::Kind::quit;
  } else if ((phase_ == Phase::number || phase_ == Phase::after_number) && number_.is_complete()) {
    line.kind = ScannedLine::Kind::number;
    line.value = number_.value();
  }
  phase_ = Phase::leading;
  in_line_ = false;
  number_.reset();
  return line;
}

}  // namespace ad
