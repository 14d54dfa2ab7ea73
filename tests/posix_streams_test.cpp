// The POSIX stream layer against injected system-call results.
#include "main/platform/posix/posix_streams.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <string>

#include "fake_streams.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"

namespace {

using ad::FdByteSink;
using ad::FdByteSource;
using ad::PosixCalls;

std::string description(const ad::IoError& error) { return error.describe(error.code); }

// What one injected call does: transfer up to `bytes` bytes, or fail with errno.
struct Outcome {
  ssize_t bytes;
  int error = 0;
};

struct Script {
  std::deque<Outcome> outcomes;
  std::string input;    // what reads deliver
  std::string written;  // what writes took
  int polls = 0;
  bool descriptor_open = false;  // what fcntl(F_GETFD) says after an EBADF
};
Script script;

ssize_t fake_read(int, void* buffer, size_t size) {
  const Outcome outcome = script.outcomes.front();
  script.outcomes.pop_front();
  if (outcome.bytes < 0) {
    errno = outcome.error;
    return -1;
  }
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
  const size_t n = std::min(size, static_cast<size_t>(outcome.bytes));
  script.written.append(static_cast<const char*>(buffer), n);
  return static_cast<ssize_t>(n);
}

int fake_poll(pollfd*, nfds_t, int) {
  ++script.polls;
  return 1;
}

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
  void SetUp() override { script = {}; }
  void TearDown() override { EXPECT_TRUE(script.outcomes.empty()) << "unused outcomes"; }
};

TEST_F(PosixStreams, ReadRetriesInterruptionsAndWaitsWhenNothingIsReady) {
  script.input = "273740\n";
  script.outcomes = {{-1, EINTR}, {-1, EAGAIN}, {-1, EINTR}, {100}};
  FdByteSource source(0, fake_calls);
  char buffer[64];
  const auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::data);
  EXPECT_EQ(std::string(buffer, block.size), "273740\n");
  EXPECT_EQ(script.polls, 1);
}

TEST_F(PosixStreams, ReadEndsAtZeroBytesAndWithoutADescriptor) {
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
  script.outcomes = {{3}, {-1, EINTR}, {1}, {-1, EAGAIN}, {-1, EWOULDBLOCK}, {100}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("  x = 10.000000\n", error));
  EXPECT_EQ(script.written, "  x = 10.000000\n");
  EXPECT_EQ(script.polls, 2);
}

TEST_F(PosixStreams, WriteWithoutADescriptorDropsSilently) {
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
    script.written.clear();
    FdByteSink sink(1, fake_calls);
    ad::IoError error;
    EXPECT_FALSE(sink.write("AD > ", error));
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(description(error), c.description);
    EXPECT_EQ(script.written, "AD >");
  }
}

TEST_F(PosixStreams, WriteOfZeroBytesIsAFailureNotAHang) {
  script.outcomes = {{0}};
  FdByteSink sink(1, fake_calls);
  ad::IoError error;
  EXPECT_FALSE(sink.write("AD > ", error));
}

}  // namespace

// ---- Faults injected at every system call of a whole dialogue -------------

namespace dialogue_faults {

// The dialogue's standard input, served a few bytes per read, and its
// output; one fault is injected at the call numbered `at`.
struct Plan {
  std::string input;
  std::size_t read_size = 7;
  int at = -1;           // index of the faulty call among reads or writes
  bool on_write = true;  // which kind of call
  int error = 0;         // errno of the fault; 0 for a short write
  bool sticky = false;   // every later call of that kind fails too
  int reads = 0;
  int writes = 0;
  std::string output;
};
Plan plan;

bool faulty(int index) { return index == plan.at || (plan.sticky && plan.at >= 0 && index > plan.at); }

ssize_t read(int, void* buffer, size_t size) {
  const int index = plan.reads++;
  if (!plan.on_write && faulty(index)) {
    errno = plan.error;
    return -1;
  }
  const size_t n = std::min({size, plan.read_size, plan.input.size()});
  std::memcpy(buffer, plan.input.data(), n);
  plan.input.erase(0, n);
  return static_cast<ssize_t>(n);
}

ssize_t write(int, const void* buffer, size_t size) {
  const int index = plan.writes++;
  if (plan.on_write && faulty(index)) {
    if (plan.error == 0 && size > 1) {  // a short write: half of it goes out
      plan.output.append(static_cast<const char*>(buffer), size / 2);
      return static_cast<ssize_t>(size / 2);
    }
    if (plan.error != 0) {
      errno = plan.error;
      return -1;
    }
  }
  plan.output.append(static_cast<const char*>(buffer), size);
  return static_cast<ssize_t>(size);
}

int poll(pollfd*, nfds_t, int) { return 1; }

int descriptor_flags(int) {  // an injected EBADF stands for a closed descriptor
  errno = EBADF;
  return -1;
}

struct DialogueResult {
  int status;
  std::string output;
  std::string report;
};

DialogueResult run(Plan fault) {
  plan = std::move(fault);
  constexpr PosixCalls calls{read, write, poll, descriptor_flags};
  FdByteSource input_bytes(0, calls);
  ad::LineReader input(input_bytes);
  FdByteSink output(1, calls);
  ad::testing::RecordingSink error;
  const int status = ad::run_dialogue(input, output, error, 7);
  return {status, plan.output, error.text};
}

const std::string dialogue_input = "273740\nabc\n500000\n  q  \n";

enum class Call { read, write };

// The dialogue with one fault at call number `at` of the given kind.
Plan fault_at(Call call, int at, int error, bool sticky = false) {
  Plan fault;
  fault.input = dialogue_input;
  fault.on_write = call == Call::write;
  fault.at = at;
  fault.error = error;
  fault.sticky = sticky;
  return fault;
}

struct Baseline {
  DialogueResult run;
  int reads;
  int writes;
};

Baseline clean_run() {
  Plan clean;
  clean.input = dialogue_input;
  Baseline baseline{run(clean), 0, 0};
  baseline.reads = plan.reads;
  baseline.writes = plan.writes;
  return baseline;
}

}  // namespace dialogue_faults

TEST(DialogueFaults, RetriedWriteFaultsLeaveTheDialogueUnharmed) {
  using namespace dialogue_faults;
  const Baseline clean = clean_run();
  ASSERT_EQ(clean.run.status, 0);
  for (const int error : {EINTR, EAGAIN, 0 /* short write */}) {
    for (int at = 0; at < clean.writes; ++at) {
      const DialogueResult result = run(fault_at(Call::write, at, error));
      EXPECT_EQ(result.status, 0) << "errno " << error << " at write " << at;
      EXPECT_EQ(result.output, clean.run.output) << "errno " << error << " at write " << at;
      EXPECT_EQ(result.report, "");
    }
  }
}

TEST(DialogueFaults, FailedWriteIsAFatalStopWherever) {
  using namespace dialogue_faults;
  const Baseline clean = clean_run();
  struct Case {
    int error;
    const char* printing;  // a line's write failed
    const char* flushing;  // the prompt's flush failed
  };
  for (const Case c :
       {Case{EPIPE, "failed printing to stdout: Broken pipe (os error 32)\n",
             "flushing stdout returned an error: code 32, category system: Broken pipe\n"},
        Case{ENOSPC, "failed printing to stdout: No space left on device (os error 28)\n",
             "flushing stdout returned an error: code 28, category system: No space left on device\n"}}) {
    for (int at = 0; at < clean.writes; ++at) {
      const DialogueResult result = run(fault_at(Call::write, at, c.error, true));
      EXPECT_EQ(result.status, 101) << c.printing << " at write " << at;
      // Everything before the failed write went out once; nothing after.
      EXPECT_TRUE(clean.run.output.starts_with(result.output)) << at;
      EXPECT_EQ(plan.writes, at + 1) << "writes after the failure, at " << at;
      const bool prompt = clean.run.output.substr(result.output.size()).starts_with("AD > ");
      EXPECT_TRUE(result.report.ends_with(prompt ? c.flushing : c.printing)) << at << result.report;
      EXPECT_TRUE(result.report.starts_with("\nthread 'main' (7) stopped at src/main/")) << result.report;
    }
  }
}

TEST(DialogueFaults, StandardOutputThatDisappearsIsDroppedSilently) {
  using namespace dialogue_faults;
  const Baseline clean = clean_run();
  for (int at = 0; at < clean.writes; ++at) {
    const DialogueResult result = run(fault_at(Call::write, at, EBADF, true));
    EXPECT_EQ(result.status, 0) << at;
    EXPECT_EQ(result.report, "") << at;
    EXPECT_TRUE(clean.run.output.starts_with(result.output)) << at;
    EXPECT_EQ(plan.writes, clean.writes) << "the dialogue goes on, at " << at;
  }
}

TEST(DialogueFaults, ReadFaultsAtEveryRead) {
  using namespace dialogue_faults;
  const Baseline clean = clean_run();
  ASSERT_GT(clean.reads, 3);
  for (int at = 0; at < clean.reads; ++at) {
    for (const int error : {EINTR, EAGAIN}) {
      const DialogueResult result = run(fault_at(Call::read, at, error));
      EXPECT_EQ(result.status, 0) << "errno " << error << " at read " << at;
      EXPECT_EQ(result.output, clean.run.output) << "errno " << error << " at read " << at;
    }
    const DialogueResult result = run(fault_at(Call::read, at, EIO));
    EXPECT_EQ(result.status, 101) << at;
    EXPECT_TRUE(result.output.ends_with("AD > ")) << "the read failed at a prompt, at " << at;
    EXPECT_TRUE(clean.run.output.starts_with(result.output)) << at;
    EXPECT_NE(result.report.find("\nfailed reading from stdin: Input/output error (os error 5)\n"),
              std::string::npos)
        << result.report;
  }
}
