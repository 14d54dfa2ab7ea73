// The line reader fed the same bytes in blocks of every size that the input
// chooses: the lines must not depend on where the blocks split, and must be
// the line-feed-separated pieces, each flagged by whether it is UTF-8.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "main/line_reader.h"
#include "main/utf8.h"

namespace {

// Serves the text in blocks whose sizes cycle through `sizes`.
class ChunkedSource final : public ad::ByteSource {
 public:
  ChunkedSource(std::string_view text, std::vector<std::size_t> sizes)
      : text_(text), sizes_(std::move(sizes)) {}
  Block read(std::span<char> buffer) override {
    if (text_.empty()) {
      return {Status::end_of_input, 0, {}};
    }
    const std::size_t n = std::min({buffer.size(), text_.size(), sizes_[next_++ % sizes_.size()]});
    std::copy_n(text_.data(), n, buffer.data());
    text_.remove_prefix(n);
    return {Status::data, n, {}};
  }

 private:
  std::string_view text_;
  std::vector<std::size_t> sizes_;
  std::size_t next_ = 0;
};

struct Line {
  bool valid;
  std::string text;
  bool operator==(const Line&) const = default;
};

std::vector<Line> read_lines(std::string_view text, std::vector<std::size_t> sizes, std::size_t buffer_size) {
  ChunkedSource source(text, std::move(sizes));
  ad::LineReader reader(source, buffer_size);
  std::vector<Line> lines;
  std::string line;
  for (;;) {
    const auto result = reader.read_line(line);
    if (result.status == ad::LineSource::Status::end_of_input) {
      return lines;
    }
    if (result.status == ad::LineSource::Status::failed || lines.size() > text.size()) {
      std::fprintf(stderr, "property violated: reader failed or never ended\n");
      std::abort();
    }
    lines.push_back({result.status == ad::LineSource::Status::line, line});
  }
}

std::vector<Line> split(std::string_view text) {
  std::vector<Line> lines;
  while (!text.empty()) {
    const std::size_t feed = text.find('\n');
    const std::string_view piece = text.substr(0, feed);
    lines.push_back({ad::is_valid_utf8(piece), std::string(piece)});
    text.remove_prefix(feed == std::string_view::npos ? text.size() : feed + 1);
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  // The first three bytes choose block sizes and the reader's buffer size.
  std::vector<std::size_t> sizes = {1u + data[0] % 16, 1u + data[1], 1u + data[0] * data[1] % 97};
  const std::size_t buffer_size = 1 + data[2] % 64;
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  const std::vector<Line> expected = split(text);
  if (read_lines(text, sizes, buffer_size) != expected ||
      read_lines(text, {text.size() + 1}, 1 << 16) != expected || read_lines(text, {1}, 1) != expected) {
    std::fprintf(stderr, "property violated: lines depend on the block sizes\n");
    std::abort();
  }
  return 0;
}
