#include "main/lines/line_scanner.h"

#include <cstring>

#include "main/unicode/white_space.h"

namespace ad {
namespace {

bool is_ascii(char c) { return static_cast<unsigned char>(c) < 0x80; }

// U+3000, the ideographic space, in UTF-8.
constexpr char ideographic_space[] = "\xE3\x80\x80";
constexpr std::size_t ideographic_space_size = 3;

bool is_ideographic_space(const char* p, const char* end) {
  return static_cast<std::size_t>(end - p) >= ideographic_space_size &&
         std::memcmp(p, ideographic_space, ideographic_space_size) == 0;
}

// A run of U+3000 taken whole rather than byte by byte through the decoder:
// on a line of a third of a billion of them (`bench/bench.py huge-lines`, 11
// interleaved pairs) the CPU time falls from 15 to 2.0 times the floor.
const char* skip_ideographic_spaces(const char* p, const char* end) {
  while (is_ideographic_space(p, end)) {
    p += ideographic_space_size;
  }
  return p;
}

}  // namespace

std::optional<ScannedLine> LineScanner::scan(std::string_view& bytes) {
  const char* const first = bytes.data();
  const char* const end = first + bytes.size();
  in_line_ = in_line_ || first != end;
  for (const char* p = first; p != end;) {
    if (*p == '\n' && !decoder_.in_sequence()) {
      bytes.remove_prefix(static_cast<std::size_t>(p + 1 - first));
      const ScannedLine line = meaning();
      reset();
      return line;
    }
    p = step(p, end);
  }
  bytes.remove_prefix(bytes.size());
  return std::nullopt;
}

const char* LineScanner::step(const char* p, const char* end) {
  if (phase_ == Phase::rejected) {
    return skip_to_line_feed(p, end);
  }
  if (decoder_.in_sequence() || !is_ascii(*p)) {
    return take_non_ascii(p, end);
  }
  return take_ascii(p, end);
}

// Nothing can change the answer any more: only the line feed matters.
const char* LineScanner::skip_to_line_feed(const char* p, const char* end) {
  const void* const feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
  return feed != nullptr ? static_cast<const char*>(feed) : end;
}

// A byte of a character beyond ASCII: only White_Space may stand there.
const char* LineScanner::take_non_ascii(const char* p, const char* end) {
  if (is_ascii(*p)) {
    reject();  // a character cut short; the byte (perhaps the line feed) stays
    return p;
  }
  if (!decoder_.in_sequence() && is_ideographic_space(p, end)) {
    take_white_space();
    return skip_ideographic_spaces(p, end);
  }
  const char32_t c = decoder_.take(static_cast<unsigned char>(*p));
  if (c == Utf8Decoder::invalid || (c != Utf8Decoder::incomplete && !is_white_space(c))) {
    reject();
  } else if (c != Utf8Decoder::incomplete) {
    take_white_space();
  }
  return p + 1;
}

const char* LineScanner::take_ascii(const char* p, const char* end) {
  if (is_ascii_white_space(static_cast<unsigned char>(*p))) {
    take_white_space();
    return p + 1;
  }
  switch (phase_) {
    case Phase::leading:
      if (*p == 'q' || *p == 'Q') {
        phase_ = Phase::quit;
        return p + 1;
      }
      phase_ = Phase::number;
      return take_number(p, end);
    case Phase::number:
      return take_number(p, end);
    default:  // anything after a quit word or after a whole number
      reject();
      return p;
  }
}

const char* LineScanner::take_number(const char* p, const char* end) {
  const std::size_t taken = number_.take(std::string_view(p, static_cast<std::size_t>(end - p)));
  if (taken == 0) {
    reject();  // a character no number can hold here
  }
  return p + taken;
}

// White space ends a number; before or after one, or after a quit word, it
// changes nothing.
void LineScanner::take_white_space() {
  if (phase_ == Phase::number) {
    phase_ = number_.is_complete() ? Phase::after_number : Phase::rejected;
  }
}

void LineScanner::reject() {
  phase_ = Phase::rejected;
  decoder_.reset();
}

ScannedLine LineScanner::meaning() const {
  ScannedLine line;
  if (decoder_.in_sequence()) {
    return line;  // the line ended inside a character
  }
  if (phase_ == Phase::quit) {
    line.kind = ScannedLine::Kind::quit;
  } else if ((phase_ == Phase::number || phase_ == Phase::after_number) && number_.is_complete()) {
    line.kind = ScannedLine::Kind::number;
    line.value = number_.value();
  }
  return line;
}

void LineScanner::reset() {
  phase_ = Phase::leading;
  in_line_ = false;
  decoder_.reset();
  number_.reset();
}

}  // namespace ad
