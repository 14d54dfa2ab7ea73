// Reads input lines from the blocks of a ByteSource, each line scanned as its
// bytes arrive: a line has no length limit, and memory stays one block and
// the scanner's bounded state however long it is. Bytes after a line feed
// stay for the next line; a last line without a line feed is still a line.
// This is the one place where bytes become lines, on every platform.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "main/lines/line_scanner.h"
#include "main/streams/streams.h"

namespace ad {

class LineReader {
 public:
  static constexpr std::size_t block_size = std::size_t{64} * 1024;

  enum class Status {
    line,          // a line was read
    end_of_input,  // no more lines will come
    failed,        // the source reported an error: see error()
  };
  struct Result {
    Status status = Status::end_of_input;
    ScannedLine line;  // when status is line
  };

  explicit LineReader(ByteSource& source) : source_(source) {}
  Result read_line();
  // Why the last read_line() failed.
  const IoError& error() const { return error_; }

 private:
  // Reads the next block into unread_, or notes the end of input; false when
  // the source failed.
  bool read_block();

  ByteSource& source_;
  std::array<char, block_size> buffer_;
  std::string_view unread_;  // inside buffer_
  bool at_end_ = false;      // the source has reported end of input
  LineScanner scanner_;
  IoError error_;
};

}  // namespace ad
