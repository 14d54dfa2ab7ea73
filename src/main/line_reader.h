// Splits the blocks of a ByteSource into lines at line feeds. A line has no
// length limit; bytes after a line feed stay for the next line; a last line
// without a line feed is still a line. Every line is checked to be UTF-8.
#pragma once

#include <vector>

#include "main/streams.h"

namespace ad {

class LineReader final : public LineSource {
 public:
  static constexpr std::size_t block_size = 64 * 1024;

  explicit LineReader(ByteSource& source, std::size_t buffer_size = block_size);
  Result read_line(std::string& line) override;

 private:
  ByteSource& source_;
  std::vector<char> buffer_;
  std::size_t begin_ = 0;  // unread bytes are buffer_[begin_, end_)
  std::size_t end_ = 0;
  bool at_end_ = false;  // the source has reported end of input
};

}  // namespace ad
