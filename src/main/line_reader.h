// Reads input lines from the blocks of a ByteSource, each line scanned as its
// bytes arrive: a line has no length limit, and memory stays one block and
// the scanner's bounded state however long it is. Bytes after a line feed
// stay for the next line; a last line without a line feed is still a line.
#pragma once

#include <array>

#include "main/line_scanner.h"
#include "main/streams.h"

namespace ad {

class LineReader final : public LineSource {
 public:
  static constexpr std::size_t block_size = 64 * 1024;

  // buffer_size (1 to block_size) limits how much one read asks for.
  explicit LineReader(ByteSource& source, std::size_t buffer_size = block_size);
  Result read_line() override;

 private:
  // Reads blocks until a line ends or input does.
  [[gnu::noinline]] Result read_blocks();

  ByteSource& source_;
  std::size_t buffer_size_;
  std::array<char, block_size> buffer_;
  std::string_view unread_;  // inside buffer_
  bool at_end_ = false;      // the source has reported end of input
  LineScanner scanner_;
};

}  // namespace ad
