/*
 * Feeds blocks to the scanner until it completes a line. The scanner keeps the state of a line
 * that spans blocks, and unread_ keeps the bytes after a line feed for the next call.
 */
#include "main/lines/line_reader.h"

namespace ad {

LineReader::Result LineReader::read_line() {
  for (;;) {
    if (const std::optional<ScannedLine> line = scanner_.scan(unread_)) {
      return {Status::line, *line};
    }
    if (at_end_) {
      // A last line without a line feed is still a line.
      if (!scanner_.in_line()) {
        return {Status::end_of_input, {}};
      }
      // Taken before reset() clears it; the next call then finds no open line and reports the end.
      const ScannedLine last = scanner_.meaning();
      scanner_.reset();
      return {Status::line, last};
    }
    if (!read_block()) {
      scanner_.reset();  // the partial line is dropped
      return {Status::failed, {}};
    }
  }
}

bool LineReader::read_block() {
  // Overwriting buffer_ loses nothing: scan() has emptied unread_ whenever it returns no line.
  const ByteSource::Block block = source_.read(buffer_);
  switch (block.status) {
    case ByteSource::Status::data:
      unread_ = std::string_view(buffer_.data(), block.size);
      return true;
    case ByteSource::Status::end_of_input:
      at_end_ = true;
      return true;
    case ByteSource::Status::failed:
      error_ = block.error;
      return false;
  }
  return false;
}

}  // namespace ad
