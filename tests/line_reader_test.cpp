#include "main/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fake_streams.h"

namespace {

using ad::LineReader;
using ad::LineSource;
using ad::testing::ScriptedSource;
using Status = LineSource::Status;

struct Read {
  Status status;
  std::string line;
  bool operator==(const Read&) const = default;
};

void PrintTo(const Read& read, std::ostream* os) {
  *os << static_cast<int>(read.status) << ":" << ::testing::PrintToString(read.line);
}

// Reads until end of input or failure, at most `limit` results.
std::vector<Read> read_all(LineSource& source, int limit = 100) {
  std::vector<Read> reads;
  std::string line = "stale";
  for (int i = 0; i < limit; ++i) {
    const LineSource::Result result = source.read_line(line);
    reads.push_back({result.status, line});
    if (result.status == Status::end_of_input || result.status == Status::failed) {
      break;
    }
  }
  return reads;
}

TEST(LineReader, SplitsAtLineFeedsWhateverTheBlockSize) {
  const std::string input =
      "273740\r\n\n  q  \n\xE3\x80\x80"
      "12\nlast";
  // clang-format off
  const std::vector<Read> expected = {
      {Status::line, "273740\r"}, {Status::line, ""},     {Status::line, "  q  "},
      {Status::line, "\xE3\x80\x80" "12"}, {Status::line, "last"}, {Status::end_of_input, ""},
  };
  // clang-format on
  for (std::size_t block = 1; block <= input.size() + 1; ++block) {
    for (const std::size_t buffer : {std::size_t{1}, std::size_t{3}, LineReader::block_size}) {
      ScriptedSource source(input, block);
      LineReader reader(source, buffer);
      EXPECT_EQ(read_all(reader), expected) << "block " << block << ", buffer " << buffer;
    }
  }
}

TEST(LineReader, LinesHaveNoLengthLimit) {
  const std::string long_line(3 * LineReader::block_size + 17, '7');
  ScriptedSource source(long_line + "\n" + long_line);
  LineReader reader(source);
  // clang-format off
  const std::vector<Read> expected = {
      {Status::line, long_line}, {Status::line, long_line}, {Status::end_of_input, ""}};
  EXPECT_EQ(read_all(reader), expected);
}

TEST(LineReader, InvalidTextDropsOnlyItsOwnLine) {
  // The first byte of a split sequence arrives in one block, the rest in the next.
  ScriptedSource source("1\n\xFF\xFE\n\xE3\x80", 1);
  source.then("\x80" "2\n\xED\xA0\x80");
  LineReader reader(source);
  const std::vector<Read> expected = {
      {Status::line, "1"},
      {Status::invalid_text, "\xFF\xFE"},
      {Status::line, "\xE3\x80\x80" "2"},
      {Status::invalid_text, "\xED\xA0\x80"},  // last line, no line feed
      {Status::end_of_input, ""},
  };
  // clang-format on
  EXPECT_EQ(read_all(reader), expected);
}

TEST(LineReader, FailureDiscardsThePartialLine) {
  ScriptedSource source("1\n23");
  source.then_fail(ad::testing::io_failure()).then("4\n");
  LineReader reader(source);
  std::string line;
  EXPECT_EQ(reader.read_line(line).status, Status::line);
  const LineSource::Result failed = reader.read_line(line);
  EXPECT_EQ(failed.status, Status::failed);
  EXPECT_EQ(failed.error.code, 5);
  EXPECT_EQ(failed.error.description, "Input/output error");
  EXPECT_EQ(line, "");
}

TEST(LineReader, EndOfInputIsFinal) {
  ScriptedSource source("");
  LineReader reader(source);
  std::string line;
  EXPECT_EQ(reader.read_line(line).status, Status::end_of_input);
  EXPECT_EQ(reader.read_line(line).status, Status::end_of_input);
  EXPECT_EQ(source.reads, 1);  // the source is not asked again
}

}  // namespace
