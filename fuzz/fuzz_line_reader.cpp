// The line reader fed the same bytes in blocks of every size that the input
// chooses: what each line means must not depend on where the blocks split,
// and must be what the independent model says the line-feed-separated piece
// means as a whole text.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "main/lines/line_reader.h"
#include "same_meaning.h"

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

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

void check_lines(std::string_view text, std::vector<std::size_t> sizes) {
  ChunkedSource source(text, std::move(sizes));
  auto reader = std::make_unique<ad::LineReader>(source);  // 64 KiB: on the heap
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t feed = rest.find('\n');
    const std::string_view piece = rest.substr(0, feed);
    rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
    const auto result = reader->read_line();
    check(result.status == ad::LineReader::Status::line, "a line for every piece");
    check(ad::fuzzing::same_meaning(result.line, ad::model::line_meaning(piece)),
          "a line means what its whole text means, wherever the blocks split");
  }
  check(reader->read_line().status == ad::LineReader::Status::end_of_input, "then the end of input");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) {
    return 0;
  }
  // The first three bytes choose the sizes of the blocks the source serves.
  std::vector<std::size_t> sizes = {1u + data[0] % 16, 1u + data[1], 1u + data[0] * data[1] % 97,
                                    1u + data[2] % 64};
  const std::string_view text(reinterpret_cast<const char*>(data) + 3, size - 3);

  check_lines(text, sizes);
  check_lines(text, {text.size() + 1});
  check_lines(text, {1});
  return 0;
}
