#include "main/lines/line_reader.h"

#include <algorithm>

namespace ad {

LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_size_(std::clamp<std::size_t>(buffer_size, 1, block_size)) {}

LineReader::Result LineReader::read_blocks() {
  for (;;) {
    if (at_end_) {
      if (scanner_.in_line()) {
        return {Status::line, scanner_.finish()};
      }
      return {Status::end_of_input, {}};
    }
    const ByteSource::Block block = source_.read(std::span<char>(buffer_.data(), buffer_size_));
    switch (block.status) {
      case ByteSource::Status::data:
        unread_ = std::string_view(buffer_.data(), block.size);
        break;
      case ByteSource::Status::end_of_input:
        at_end_ = true;
        break;
      case ByteSource::Status::failed:
        scanner_.finish();  // the partial line is dropped
        error_ = block.error;
        return {Status::failed, {}};
    }
    if (const std::optional<ScannedLine> line = scanner_.scan(unread_)) {
      return {Status::line, *line};
    }
  }
}

}  // namespace ad
