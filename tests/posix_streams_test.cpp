// The POSIX stream layer against injected system-call results.
#include "main/platform/posix/posix_streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "fake_streams.h"

namespace {

using ad::FdByteSink;
using ad::FdByteSource;
using ad::PosixCalls;

// describe fills the room it is handed and returns a length; the resize cuts the 256 bytes down to
// it, so that the result compares equal to a plain literal.
std::string description(const ad::IoError& error) {
  std::string room(256, '\0');
  room.resize(error.describe(error.code, room));
  return room;
}

// What one injected call does: transfer up to `bytes` bytes, or fail with errno.
struct Outcome {
  // Any negative count is a failure. A count above what was asked for is cut down, so {100} means
  // "as much as there is".
  ssize_t bytes;
  int error = 0;
};

// The fakes are free functions with no object of their own, so what they are to do and what they
// saw is kept in this one global.
struct Script {
  std::deque<Outcome> outcomes;
  std::string input;                  // what reads deliver
  std::string written;                // what writes took
  std::deque<Outcome> poll_outcomes;  // what polls return; ready once they run out
  std::vector<pollfd> polls;          // what each poll was asked, and how many entries it was given
  std::vector<nfds_t> poll_counts;
  std::vector<int> poll_timeouts;
  bool descriptor_open = false;  // what fcntl(F_GETFD) says after an EBADF
};
Script script;

ssize_t fake_read(int, void* buffer, size_t size) {
  // front() on an empty deque is undefined behaviour: a test must script one outcome for each read
  // and write it causes, retries included.
  const Outcome outcome = script.outcomes.front();
  script.outcomes.pop_front();
  if (outcome.bytes < 0) {
    errno = outcome.error;
    return -1;
  }
  // The smallest of the three wins: 100 scripted, a buffer of 64 and 7 bytes of input give 7. With
  // no input left the result is 0, a read's end of input.
  const size_t n = std::min({size, static_cast<size_t>(outcome.bytes), script.input.size()});
  std::memcpy(buffer, script.input.data(), n);
  script.input.erase(0, n);
  return static_cast<ssize_t>(n);
}

ssize_t fake_write(int, const void* buffer, size_t size) {
  const Outcome outcome = script.outcomes.front();
  script.outcomes.pop_front();
  if (outcome.bytes < 0) {
    errno = outcome.error;
    return -1;
  }
  // A count below size makes a short write: {3} against "  x = 10.000000\n" takes only "  x", and
  // the caller must come back with the rest.
  const size_t n = std::min(size, static_cast<size_t>(outcome.bytes));
  script.written.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

int fake_poll(pollfd* entries, nfds_t count, int timeout) {
  // Only the first entry is kept; the count is recorded beside it so that expect_polls_of can
  // insist on exactly one.
  script.polls.push_back(entries[0]);
  script.poll_counts.push_back(count);
  script.poll_timeouts.push_back(timeout);
  if (script.poll_outcomes.empty()) {
    return 1;
  }
  const Outcome outcome = script.poll_outcomes.front();
  script.poll_outcomes.pop_front();
  errno = outcome.error;
  // Readiness is told by the return value alone; revents stays as the caller left it.
  return outcome.bytes < 0 ? -1 : 1;
}

// Every poll waited for one descriptor, fd, for `events`, for as long as it
// takes (a negative timeout: with none, a descriptor that is not ready yet
// would be polled again at once, the CPU busy until it is).
void expect_polls_of(int fd, short events) {
  // With no poll recorded this loop checks nothing, so the tests that use it also check
  // polls.size().
  for (std::size_t i = 0; i < script.polls.size(); ++i) {
    EXPECT_EQ(script.poll_counts[i], 1u) << "poll " << i << " was given more than its one entry";
    EXPECT_LT(script.poll_timeouts[i], 0) << "poll " << i << " does not wait";
    EXPECT_EQ(script.polls[i].fd, fd) << "poll " << i;
    EXPECT_EQ(script.polls[i].events, events) << "poll " << i;
  }
}

// Asked after an EBADF, this tells the two cases apart: 0 for a descriptor that exists but is open
// the other way, -1 for one that is not there.
int fake_descriptor_flags(int) {
  if (script.descriptor_open) {
    return 0;
  }
  errno = EBADF;
  return -1;
}

constexpr PosixCalls fake_calls{fake_read, fake_write, fake_poll, fake_descriptor_flags};

class PosixStreams : public ::testing::Test {
 protected:
  // The script outlives each test, so it is emptied before the next one.
  void SetUp() override { script = {}; }
  void TearDown() override {
    // Each call takes one outcome, so a leftover means that fewer calls were made than the test
    // expected.
    EXPECT_TRUE(script.outcomes.empty()) << "unused outcomes";
    EXPECT_TRUE(script.poll_outcomes.empty()) << "unused poll outcomes";
  }
};

TEST_F(PosixStreams, ReadRetriesInterruptionsAndWaitsWhenNothingIsReady) {
  script.input = "273740\n";
  // Both EINTRs are retried without a poll, the EAGAIN costs the single poll counted below, and
  // the last read delivers all 7 bytes.
  script.outcomes = {{-1, EINTR}, {-1, EAGAIN}, {-1, EINTR}, {100}};
  FdByteSource source(0, fake_calls);
  char buffer[64];
  const auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::data);
  EXPECT_EQ(std::string(buffer, block.size), "273740\n");
  EXPECT_EQ(script.polls.size(), 1u);
  expect_polls_of(0, POLLIN);
}

TEST_F(PosixStreams, ReadEndsAtZeroBytesAndWithoutADescriptor) {
  // The second outcome counts as the end too because descriptor_open is false by default.
  script.outcomes = {{0}, {-1, EBADF}};
  FdByteSource source(0, fake_calls);
  char buffer[8];
  EXPECT_EQ(source.read(buffer).status, ad::ByteSource::Status::end_of_input);
  EXPECT_EQ(source.read(buffer).status, ad::ByteSource::Status::end_of_input);
}

TEST_F(PosixStreams, ReadOfADescriptorOpenForWritingFails) {  // ad-inverse 0>>file
  script.descriptor_open = true;
  script.outcomes = {{-1, EBADF}};
  FdByteSource source(0, fake_calls);
  char buffer[8];
  const auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::failed);
  EXPECT_EQ(block.error.code, EBADF);
  EXPECT_EQ(description(block.error), "Bad file descriptor");
}

TEST_F(PosixStreams, ReadErrorsAreReportedWithTheSystemsDescription) {
  script.outcomes = {{-1, EISDIR}, {-1, EIO}};
  FdByteSource source(0, fake_calls);
  char buffer[8];
  auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::failed);
  EXPECT_EQ(block.error.code, EISDIR);
  EXPECT_EQ(description(block.error), "Is a directory");
  block = source.read(buffer);
  EXPECT_EQ(block.error.code, EIO);
  EXPECT_EQ(description(block.error), "Input/output error");
}

TEST_F(PosixStreams, WriteContinuesShortWritesAndRetries) {
  // Of the 16 bytes 3 go out, then 1, then the last 12. EAGAIN and EWOULDBLOCK each cost one poll,
  // EINTR none.
  script.outcomes = {{3}, {-1, EINTR}, {1}, {-1, EAGAIN}, {-1, EWOULDBLOCK}, {100}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("  x = 10.000000\n", error));
  EXPECT_EQ(script.written, "  x = 10.000000\n");
  EXPECT_EQ(script.polls.size(), 2u);
  expect_polls_of(1, POLLOUT);
}

// A wait that a signal interrupts is waited again; any other failure of the
// wait is the write's or the read's failure, not a wait for ever.
TEST_F(PosixStreams, InterruptedWaitsAreWaitedAgainAndFailedWaitsFail) {
  script.outcomes = {{-1, EAGAIN}, {100}};
  script.poll_outcomes = {{-1, EINTR}, {-1, EINTR}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("AD > ", error));
  EXPECT_EQ(script.written, "AD > ");
  // Two interrupted waits and the one that finds the descriptor ready.
  EXPECT_EQ(script.polls.size(), 3u);

  // Starting afresh restarts the poll count, but also drops leftovers before TearDown can see
  // them; only the last part's are checked there.
  script = {};
  // There is no second outcome, so the sink must not try the write again once the wait has failed.
  script.outcomes = {{-1, EAGAIN}};
  script.poll_outcomes = {{-1, ENOMEM}};
  EXPECT_FALSE(sink.write("AD > ", error));
  EXPECT_EQ(error.code, ENOMEM);
  EXPECT_EQ(script.polls.size(), 1u);

  script = {};
  script.outcomes = {{-1, EWOULDBLOCK}};
  script.poll_outcomes = {{-1, EINTR}, {-1, EINVAL}};
  FdByteSource source(0, fake_calls);
  char buffer[8];
  const auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::failed);
  EXPECT_EQ(block.error.code, EINVAL);
  EXPECT_EQ(script.polls.size(), 2u);
  expect_polls_of(0, POLLIN);
}

TEST_F(PosixStreams, WriteWithoutADescriptorDropsSilently) {
  // "AD" is taken before the descriptor proves missing; the other three bytes are dropped and the
  // write still reports success.
  script.outcomes = {{2}, {-1, EBADF}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("AD > ", error));
  EXPECT_EQ(script.written, "AD");
}

TEST_F(PosixStreams, WriteToADescriptorOpenForReadingFails) {  // ad-inverse 1<file
  script.descriptor_open = true;
  script.outcomes = {{-1, EBADF}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_FALSE(sink.write("AD > ", error));
  EXPECT_EQ(error.code, EBADF);
  EXPECT_EQ(description(error), "Bad file descriptor");
}

TEST_F(PosixStreams, WriteErrorsStopTheWrite) {
  struct Case {
    int code;
    const char* description;
  };
  for (const Case c : {Case{EPIPE, "Broken pipe"}, Case{ENOSPC, "No space left on device"},
                       Case{EIO, "Input/output error"}}) {
    script.outcomes = {{4}, {-1, c.code}};
    // Writes append, so without this the text of the previous case would still be there.
    script.written.clear();
    FdByteSink sink(1, fake_calls);
    ad::IoError error;
    EXPECT_FALSE(sink.write("AD > ", error));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(description(error), c.description);
    // The 4 bytes taken before the error stay written; only the final space is missing.
    EXPECT_EQ(script.written, "AD >");
  }
}

TEST_F(PosixStreams, WriteOfZeroBytesIsAFailureNotAHang) {
  // Retrying a write that takes nothing might never get further, so a single 0 must end it.
  script.outcomes = {{0}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_FALSE(sink.write("AD > ", error));
}

}  // namespace
