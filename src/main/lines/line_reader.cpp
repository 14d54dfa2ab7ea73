#include "main/lines/line_reader.h"

namespace ad {

LineReader::Result LineReader::read_blocks() {
  for (;;) {
    if (at_end_) {
      if (scanner_.in_line()) {
        return {Status::line, scanner_.finish()};
      }
      return {Status::end_of_input, {}};
    }
    const ByteSource::Block block = source_.read(buffer_);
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
