/*
 * Drives a LineReader over scripted input and checks the sequence of results it gives: lines with
 * their meaning, a failure, or the end of input. The source hands its bytes over in chosen blocks,
 * so lines and characters get split between reads. Most tests collect results through read_all and
 * compare them with a written list; the failure and end tests call read_line step by step, since
 * what a later call returns is the point.
 */
#include "main/lines/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_streams.h"

namespace {

using ad::LineReader;
using ad::ScannedLine;
using ad::testing::ScriptedSource;
using Kind = ScannedLine::Kind;
using Status = LineReader::Status;

// Values compare by their bytes, so 0.0 and -0.0 differ, which == on doubles would miss.
struct Read {
  Status status;
  Kind kind = Kind::not_a_number;
  double value = 0.0;
  bool operator==(const Read& other) const {
    return status == other.status && kind == other.kind &&
           std::memcmp(&value, &other.value, sizeof value) == 0;
  }
};

// GoogleTest finds this by argument-dependent lookup; without it a mismatch would print as raw
// bytes.
void PrintTo(const Read& read, std::ostream* os) {
  *os << "status " << static_cast<int>(read.status) << ", kind " << static_cast<int>(read.kind) << ", value "
      << read.value;
}

Read number(double value) { return {Status::line, Kind::number, value}; }
const Read not_a_number{Status::line, Kind::not_a_number};
const Read quit{Status::line, Kind::quit};
const Read end_of_input{Status::end_of_input};

// Reads until end of input or failure, at most `limit` results.
std::vector<Read> read_all(LineReader& source, int limit = 100) {
  std::vector<Read> reads;
  // A reader that never reported an end would give a mismatch here, not an endless loop.
  for (int i = 0; i < limit; ++i) {
    const LineReader::Result result = source.read_line();
    // Without a line, kind and value keep their defaults, so the result equals end_of_input
    // whatever result.line holds.
    reads.push_back(result.status == Status::line ? Read{result.status, result.line.kind, result.line.value}
                                                  : Read{result.status});
    if (result.status != Status::line) {
      break;
    }
  }
  return reads;
}

TEST(LineReader, SplitsAtLineFeedsWhateverTheBlockSize) {
  const std::string input =
      "273740\r\n\n  q  \n\xE3\x80\x80"
      "12\nlast\n1e-400";
  // The empty second line is a result too, and 1e-400, ended by the input and not a line feed,
  // still counts and underflows to 0.0.
  const std::vector<Read> expected = {number(273740), not_a_number, quit,        number(12),
                                      not_a_number,   number(0.0),  end_of_input};
  for (std::size_t block = 1; block <= input.size() + 1; ++block) {
    ScriptedSource source(input, block);
    LineReader reader(source);
    EXPECT_EQ(read_all(reader), expected) << "block " << block;
  }
}

TEST(LineReader, LinesHaveNoLengthLimit) {
  // The odd 17 and 5 keep line ends off block boundaries.
  const std::string zeros(3 * LineReader::block_size + 17, '0');
  const std::string spaces(2 * LineReader::block_size + 5, ' ');
  ScriptedSource source(zeros + "273740\n" + spaces + "300000" + spaces + "\n" + zeros);
  LineReader reader(source);
  EXPECT_EQ(read_all(reader), (std::vector<Read>{number(273740), number(300000), number(0), end_of_input}));
}

TEST(LineReader, InvalidTextSpoilsOnlyItsOwnLine) {
  // The first byte of a split sequence arrives in one block, the rest in the next.
  ScriptedSource source("1\n\xFF\xFE\n\xE3\x80", 1);
  source.then(
      "\x80"
      "2\n\xED\xA0\x80\n5\xE3\x80\n6");
  LineReader reader(source);
  const std::vector<Read> expected = {
      number(1),    not_a_number, number(2),
      not_a_number,  // a surrogate
      not_a_number,  // a character cut short by the line feed
      number(6),    end_of_input,
  };
  EXPECT_EQ(read_all(reader), expected);
}

// A failure is not final: reading goes on after it. Had "23" been kept, the last value would be
// 234, not 4.
TEST(LineReader, FailureDiscardsThePartialLine) {
  ScriptedSource source("1\n23");
  source.then_fail(ad::testing::io_failure()).then("4\n");
  LineReader reader(source);
  EXPECT_EQ(reader.read_line().line.value, 1.0);
  const LineReader::Result failed = reader.read_line();
  EXPECT_EQ(failed.status, Status::failed);
  EXPECT_EQ(reader.error().code, 5);
  // Asking for the error does not clear it.
  EXPECT_EQ(reader.error().code, 5);
  const LineReader::Result next = reader.read_line();  // "23" is gone
  EXPECT_EQ(next.status, Status::line);
  EXPECT_EQ(next.line.value, 4.0);
}

TEST(LineReader, EndOfInputIsFinal) {
  ScriptedSource source("");
  LineReader reader(source);
  EXPECT_EQ(reader.read_line().status, Status::end_of_input);
  EXPECT_EQ(reader.read_line().status, Status::end_of_input);
  EXPECT_EQ(source.reads, 1);  // the source is not asked again
}

}  // namespace
