/*
 * Cuts a source's blocks into lines without their line feeds and checks each finished line as
 * UTF-8. The unread bytes lie between begin_ and end_ and carry over from call to call.
 */
#include "main/line_reader.h"

#include <algorithm>

#include "main/utf8.h"

namespace ad {
namespace {

LineSource::Result checked(const std::string& line) {
  return {is_valid_utf8(line) ? LineSource::Status::line : LineSource::Status::invalid_text, {}};
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::size_t buffer_size)
    : source_(source), buffer_(std::max<std::size_t>(buffer_size, 1)) {}

LineSource::Result LineReader::read_line(std::string& line) {
  line.clear();
  for (;;) {
    const char* first = buffer_.data() + begin_;
    const char* last = buffer_.data() + end_;
    const char* feed = std::find(first, last, '\n');
    // Appended whether or not a feed was found, so a line spanning several blocks grows piece by
    // piece.
    line.append(first, feed);
    if (feed != last) {
      begin_ = static_cast<std::size_t>(feed - buffer_.data()) + 1;
      return checked(line);
    }
    begin_ = end_ = 0;

    if (at_end_) {
      // After "5\n" the line is empty here and input ends; after "5" that text is the last line.
      return line.empty() ? Result{Status::end_of_input, {}} : checked(line);
    }
    ByteSource::Block block = source_.read(buffer_);
    switch (block.status) {
      case ByteSource::Status::data:
        end_ = block.size;
        break;
      case ByteSource::Status::end_of_input:
        at_end_ = true;
        break;
      case ByteSource::Status::failed:
        line.clear();
        return {Status::failed, std::move(block.error)};
    }
  }
}

}  // namespace ad
