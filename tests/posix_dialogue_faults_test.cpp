// Faults injected at every system call of a whole dialogue, through the
// POSIX stream layer: every read and write in turn interrupted, not ready,
// cut short or failed, and what the user then sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "fake_streams.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"
#include "main/platform/posix/posix_streams.h"

using ad::FdByteSink;
using ad::FdByteSource;
using ad::PosixCalls;

namespace dialogue_faults {

// The dialogue's standard input, served a few bytes per read, and its
// output; one fault is injected at the call numbered `at`.
struct Plan {
  std::string input;
  std::size_t read_size = 7;
  int at = -1;           // index of the faulty call among reads or writes
  bool on_write = true;  // which kind of call
  int error = 0;         // errno of the fault; 0 for a short write, write_nothing for a write of 0 bytes
  bool sticky = false;   // every later call of that kind fails too
  int reads = 0;
  int writes = 0;
  std::string output;
};
Plan plan;
constexpr int write_nothing = -1;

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
    if (plan.error == write_nothing) {  // took nothing and says no error
      return 0;
    }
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
  const int status = ad::run_dialogue(input, ad::StandardOutput{output}, ad::StandardError{error}, 7);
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
             "flushing stdout returned an error: code 28, category system: No space left on device\n"},
        Case{write_nothing, "failed printing to stdout: failed to write whole buffer (os error 0)\n",
             "flushing stdout returned an error: code 0, category system: failed to write whole buffer\n"}}) {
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
