// One pass over the bytes of an input line, as they arrive: UTF-8 validity,
// white space at both ends, the quit words and the number grammar, decided
// by a state machine that a character, a word, a digit run or an exponent
// may cross in any number of pieces. Only bounded state survives between
// pieces, so a line of any length costs time, never memory.
//
// A line, as the phases below take it:
//
//   line = white* [ ("q" | "Q" | number) white* ]     then the line feed
//
// where white is any White_Space character and number is the grammar of
// NumberScanner. Anything else, and bytes that are not UTF-8, make the line
// not a number.
#pragma once

#include <optional>
#include <string_view>

#include "main/number/number_scanner.h"
#include "main/unicode/utf8.h"

namespace ad {

// What one input line means to the prompt loop.
struct ScannedLine {
  enum class Kind : unsigned char {
    number,        // `value` holds it
    not_a_number,  // including an empty line and text that is not UTF-8
    quit,          // "q" or "Q"
  };
  Kind kind = Kind::not_a_number;
  double value = 0.0;
};

class LineScanner {
 public:
  // Takes bytes from the front of `bytes` up to and including the first line
  // feed. When a line feed ends the line, returns what the line means and
  // leaves the bytes after the line feed in `bytes`; otherwise takes all of
  // `bytes` and returns nothing: the line goes on in the next piece.
  std::optional<ScannedLine> scan(std::string_view& bytes);
  // True when bytes of a line have been taken and no line feed has ended it.
  bool in_line() const { return in_line_; }
  // What the bytes taken since the last line ended mean as a whole line (at
  // the end of input, the last line has no line feed).
  ScannedLine meaning() const;
  // Forgets the line being scanned: the next byte begins a new line.
  void reset();

 private:
  enum class Phase : unsigned char {
    leading,       // only white space so far
    quit,          // "q" or "Q", then perhaps white space
    number,        // the number scanner is taking the characters
    after_number,  // white space after a whole number
    rejected,      // not a number, whatever follows
  };

  // Each step is given at least one byte that is not a line feed ending the
  // line, takes bytes from the front, and returns where it stopped.
  const char* step(const char* p, const char* end);
  const char* skip_to_line_feed(const char* p, const char* end);
  const char* take_non_ascii(const char* p, const char* end);
  const char* take_ascii(const char* p, const char* end);
  const char* take_number(const char* p, const char* end);
  void take_white_space();
  void reject();

  Phase phase_ = Phase::leading;
  bool in_line_ = false;
  Utf8Decoder decoder_;
  NumberScanner number_;
};

}  // namespace ad
