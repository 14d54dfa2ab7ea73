/*
 * Runs the whole prompt loop in memory: a scripted source feeds a LineReader, run_dialogue answers
 * into recording sinks, and the tests compare the status, both streams and the separate writes. An
 * ordinary end, by quit word or end of input, gives status 0; a failed read or write, or an
 * escaping exception, gives 101 and a report on standard error. Expected output is the start-up
 * text, then a prompt before each line read, including the read that finds the end of input.
 */
#include "main/dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <new>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "main/lines/line_reader.h"
#include "transcripts.h"

namespace {

using ad::testing::RecordingSink;
using ad::testing::ScriptedSource;

using ad::testing::no_solution;
using ad::testing::not_a_number;
using ad::testing::prompt;
using ad::testing::start_up;

// What one run left behind. writes holds the successful writes one by one, while attempts also
// counts a failed one, which is how a retry after a failure would show.
struct Transcript {
  int status;
  std::string out;
  std::string err;
  std::vector<std::string> writes;
  int attempts;
};

// The other overloads end up here. The caller owns the output sink so that it can arm a failure
// before the run; 4711 is the number the fatal stop tests expect to find again in the report.
Transcript run(ScriptedSource& source, RecordingSink& out) {
  ad::LineReader input(source);
  RecordingSink err;
  const int status = ad::run_dialogue(input, ad::StandardOutput{out}, ad::StandardError{err}, 4711);
  return {status, out.text, err.text, out.writes, out.attempts};
}

Transcript run(ScriptedSource& source) {
  RecordingSink out;
  return run(source, out);
}

Transcript run(const std::string& input, RecordingSink& out) {
  ScriptedSource source(input);
  return run(source, out);
}

Transcript run(const std::string& input) {
  RecordingSink out;
  return run(input, out);
}

struct Exchange {
  std::string line;
  std::string answer;
};

// Below the quadratic's value at the boundary, about 205895, the answer lies on the quadratic's
// falling side: 169386 is also the cubic at x = 5, yet 64.036951 is expected. Overflowing text
// counts as an infinity, so -1e309 gives x = inf and 1e309 has no solution, and 1e-400 gives the
// same answer as its negative. Literals are split after a hex escape because a following digit
// would be read as part of it.
TEST(Dialogue, AnswersEveryLine) {
  // clang-format off
  const Exchange exchanges[] = {
      {"273740", "  x = 10.000000\n"},
      {"300000", "  x = 11.464527\n"},
      {"169386", "  x = 64.036951\n"},
      {"100000", "  x = 66.994134\n"},
      {"-1000000", "  x = 97.469734\n"},
      {"499824.07623080997", "  x = 34.462679\n"},
      {"  12  \r", "  x = 70.835115\n"},
      {"\xE3\x80\x80" "273740" "\xE3\x80\x80", "  x = 10.000000\n"},
      {"2.7374e5", "  x = 10.000000\n"},
      {"1.", "  x = 70.835516\n"},
      {".5", "  x = 70.835534\n"},
      {"1e-400", "  x = 70.835552\n"},
      {"-1e-400", "  x = 70.835552\n"},
      {"-1e309", "  x = inf\n"},
      {"-Infinity", "  x = inf\n"},
      {"500000", no_solution},
      {"499824.07623081", no_solution},  // the next double above the apex,
      {"INF", no_solution},
      {"1e309", no_solution},
      {"nan", no_solution},
      {"", not_a_number},
      {"   \t", not_a_number},
      {".", not_a_number},
      {"1e", not_a_number},
      {"1e+", not_a_number},
      {"+", not_a_number},
      {"1_000", not_a_number},
      {"1,5", not_a_number},
      {"1 000", not_a_number},
      {"0x10", not_a_number},
      {"quit", not_a_number},
      {"qq", not_a_number},
      {"\xEF\xBB\xBF" "273740", not_a_number},  // a byte order mark is not trimmed
      {"\xFF" "273740", not_a_number},          // not UTF-8: this line only
      {"\xED\xA0\x80", not_a_number},           // a surrogate
  };
  // clang-format on
  std::string input;
  std::string expected = start_up;
  for (const auto& exchange : exchanges) {
    input += exchange.line + "\n";
    expected += prompt + exchange.answer;
  }
  // The loop prompts once more before it discovers that the input has ended.
  expected += prompt;
  const Transcript result = run(input);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, expected);
  EXPECT_EQ(result.err, "");
}

TEST(Dialogue, QuitWordsEndTheLoop) {
  // A quit word gets no answer text, so the output stops at its prompt, and the 300000 after it
  // stays unanswered.
  for (const char* quit : {"q", "Q", " q ", "\tQ\r", "\xE3\x80\x80q"}) {
    const Transcript result = run("273740\n" + std::string(quit) + "\n300000\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, start_up + prompt + "  x = 10.000000\n" + prompt) << quit;
  }
}

TEST(Dialogue, EndOfInputEndsTheLoopQuietly) {
  const Transcript empty = run("");
  EXPECT_EQ(empty.status, 0);
  EXPECT_EQ(empty.out, start_up + prompt);
  // A last line without a line feed is still answered.
  const Transcript unterminated = run("273740\n300000");
  EXPECT_EQ(unterminated.status, 0);
  EXPECT_EQ(unterminated.out,
            start_up + prompt + "  x = 10.000000\n" + prompt + "  x = 11.464527\n" + prompt);
}

TEST(Dialogue, OneWritePerLineAndPerPrompt) {
  const Transcript result = run("273740\n");
  // Only the last three writes are compared, which leaves open how the start-up text is divided.
  // The answer and its line feed must arrive as one write.
  const std::vector<std::string> tail(result.writes.end() - 3, result.writes.end());
  EXPECT_EQ(tail, (std::vector<std::string>{prompt, "  x = 10.000000\n", prompt}));
}

TEST(Dialogue, ReadFailureIsAFatalStop) {
  ScriptedSource source("273740\n");
  // The error comes after the scripted text is used up, so the first line is answered and the
  // second prompt is already out when reading fails.
  source.then_fail(ad::testing::test_error(21));
  const Transcript result = run(source);
  EXPECT_EQ(result.status, 101);
  EXPECT_EQ(result.out, start_up + prompt + "  x = 10.000000\n" + prompt);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(result.err, 4711, "src/main/dialogue/dialogue.cpp",
                                                "failed reading from stdin: Is a directory (os error 21)"))
      << result.err;
}

// A write that fails anywhere in a dialogue stops it there: the report and
// status 101, nothing written afterwards, and nothing written twice.
TEST(Dialogue, WriteFailureAtEveryWriteIsAFatalStop) {
  const std::string input = "273740\nabc\n";
  // The undisturbed run supplies both the number of write positions to break and the writes
  // expected before each break.
  const Transcript clean = run(input);
  ASSERT_EQ(clean.status, 0);
  for (int failing = 0; failing < static_cast<int>(clean.writes.size()); ++failing) {
    RecordingSink out;
    out.fail_from = failing;
    const Transcript failed = run(input, out);
    EXPECT_EQ(failed.status, 101) << failing;
    // With failing = 2, for example, exactly the first two clean writes must be recorded and three
    // attempts made.
    const std::vector<std::string> before(clean.writes.begin(), clean.writes.begin() + failing);
    EXPECT_EQ(failed.writes, before) << failing;
    // The final flush finds nothing left: the failed bytes are not retried.
    EXPECT_EQ(failed.attempts, failing + 1) << failing;
    // The wording of the report depends on what was being written: a failed prompt is reported as
    // a flush, other text as printing.
    const bool is_prompt = clean.writes[failing] == prompt;
    const std::string failure =
        is_prompt ? "flushing stdout returned an error: code 32, category system: Broken pipe"
                  : "failed printing to stdout: Broken pipe (os error 32)";
    // The report names the source file where the dialogue stopped. Start-up and answer writes do
    // not all come from the same file, so either of two is accepted.
    const auto stopped_in = [&](const char* file) {
      return ad::testing::is_fatal_stop_report(failed.err, 4711, file, failure);
    };
    EXPECT_TRUE(stopped_in("src/main/dialogue/console_text.cpp") ||
                stopped_in("src/main/dialogue/self_test.cpp"))
        << failing << ": " << failed.err;
  }
}

// Whatever else could escape the dialogue (memory running out, say) ends in
// the fatal stop too, never in the runtime's terminate.
TEST(Dialogue, AnyOtherFailureIsAFatalStop) {
  class FailingSource final : public ad::ByteSource {
   public:
    // Throws on the first read, after the start-up text and one prompt have gone out. The run
    // helpers take only a ScriptedSource, so this test wires up the reader and sinks itself.
    Block read(std::span<char>) override { throw std::bad_alloc(); }
  };
  FailingSource source;
  ad::LineReader input(source);
  RecordingSink out;
  RecordingSink err;
  EXPECT_EQ(ad::run_dialogue(input, ad::StandardOutput{out}, ad::StandardError{err}, 4711), 101);
  EXPECT_EQ(out.text, start_up + prompt);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(err.text, 4711, "src/main/dialogue/dialogue.cpp",
                                                "unexpected failure: std::bad_alloc"))
      << err.text;
}

// The shared transcripts leave out the start-up text, so it is put in front here.
TEST(Dialogue, PipedDialogues) {
  for (const auto& dialogue : ad::testing::piped_dialogues) {
    const Transcript result = run(dialogue.input);
    EXPECT_EQ(result.status, 0) << dialogue.name;
    EXPECT_EQ(result.out, start_up + dialogue.output) << dialogue.name;
  }
}

}  // namespace
