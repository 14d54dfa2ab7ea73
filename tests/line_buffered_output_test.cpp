#include "main/dialogue/line_buffered_output.h"

#include <gtest/gtest.h>

#include <new>
#include <span>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/fatal_stop_guard.h"

namespace {

using ad::FatalStop;
using ad::LineBufferedOutput;
using ad::testing::RecordingSink;
using Writes = std::vector<std::string>;

std::string report(const FatalStop& stop) {
  RecordingSink error;
  ad::report_fatal_stop(stop, 1, error);
  return error.text;
}

TEST(LineBufferedOutput, WritesOnceAtEachLineFeedAndAtTheFlush) {
  RecordingSink sink;
  LineBufferedOutput out(sink);
  out.print("  x = ");
  out.print("10.000000");
  EXPECT_TRUE(sink.writes.empty());
  out.print("\n");
  out.print("AD > ");
  EXPECT_EQ(sink.writes, (Writes{"  x = 10.000000\n"}));
  out.flush();
  out.flush();  // nothing held: no write
  out.print("a\nb\nc");
  out.flush_ignoring_errors();
  EXPECT_EQ(sink.writes, (Writes{"  x = 10.000000\n", "AD > ", "a\nb\n", "c"}));
}

TEST(LineBufferedOutput, FailedPrintStopsWithItsLocationAndDropsTheBytes) {
  RecordingSink sink;
  sink.fail_from = 0;
  LineBufferedOutput out(sink);
  const int line = __LINE__ + 2;
  try {
    out.print("title\nrest");
    FAIL() << "no fatal stop";
  } catch (const FatalStop& stop) {
    EXPECT_TRUE(report(stop).ends_with("\nfailed printing to stdout: Broken pipe (os error 32)\n"))
        << report(stop);
    EXPECT_EQ(static_cast<int>(stop.where().line()), line);
    EXPECT_STREQ(stop.where().file(), "tests/line_buffered_output_test.cpp");
  }
  // The failed line is not sent again; what followed its line feed is.
  sink.fail_from.reset();
  out.flush_ignoring_errors();
  EXPECT_EQ(sink.writes, (Writes{"rest"}));
}

TEST(LineBufferedOutput, FailedFlushNamesTheFlush) {
  RecordingSink sink;
  sink.fail_from = 0;
  sink.failure = ad::testing::test_error(28);
  LineBufferedOutput out(sink);
  out.print("AD > ");
  try {
    out.flush();
    FAIL() << "no fatal stop";
  } catch (const FatalStop& stop) {
    EXPECT_TRUE(report(stop).ends_with(
        "\nflushing stdout returned an error: code 28, category system: No space left on device\n"))
        << report(stop);
  }
  out.flush_ignoring_errors();
  EXPECT_EQ(sink.attempts, 1);  // the prompt is not sent twice
}

TEST(LineBufferedOutput, FinalFlushIgnoresErrors) {
  RecordingSink sink;
  sink.fail_from = 0;
  LineBufferedOutput out(sink);
  out.print("AD > ");
  EXPECT_NO_THROW(out.flush_ignoring_errors());
  EXPECT_EQ(sink.attempts, 1);
}

// A description longer than the report's 4,096 bytes of room (a system's
// text, or a long source path in a build that records absolute ones): the
// report is the first 4,096 bytes of the whole, nothing past them.
const std::string long_text(5000, 'd');
std::size_t long_description(long /*code*/, std::span<char> room) {
  return long_text.copy(room.data(), room.size());
}

TEST(FatalStopReport, LongerThanItsRoomIsCutAtTheRoom) {
  const ad::IoError error{ad::IoError::Kind::system, 32, long_description};
  const FatalStop stop(FatalStop::Operation::printing, "stdout", error, ad::SourceLocation::current());
  const std::string location = std::string(stop.where().file()) + ":" + std::to_string(stop.where().line()) +
                               ":" + std::to_string(stop.where().column());
  const std::string whole = "\nthread 'main' (1) stopped at " + location +
                            ":\nfailed printing to stdout: " + long_text + " (os error 32)\n";
  EXPECT_EQ(report(stop), whole.substr(0, 4096));
}

// What was printed and held when a failure came is sent after the report:
// the output shows everything the program printed before it stopped, for a
// stream's failure and for any other alike.
TEST(FatalStopGuard, SendsWhatWasHeldAfterTheReport) {
  for (const bool stream_failure : {true, false}) {
    RecordingSink out;
    RecordingSink err;
    LineBufferedOutput buffered(out);
    ad::FatalStopGuard guard(buffered, err, 7);
    const int status = guard.run([&] {
      buffered.print("AD > held");
      if (stream_failure) {
        ad::raise_fatal_stop(FatalStop(FatalStop::Operation::reading, "stdin", ad::testing::io_failure(),
                                       ad::SourceLocation::current()));
      }
      throw std::bad_alloc();
    });
    EXPECT_EQ(status, ad::fatal_stop_status);
    EXPECT_EQ(out.text, "AD > held") << stream_failure;
    EXPECT_EQ(err.writes.size(), 1U) << "one report: " << err.text;
  }
}

}  // namespace
