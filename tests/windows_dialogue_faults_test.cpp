// Faults injected at every system call of a whole dialogue, through the
// Windows stream layer: every read and write in turn failing or falling short
// in each way Windows documents, and what the user then sees.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"
#include "main/platform/windows/windows_api.h"
#include "main/platform/windows/windows_streams.h"

namespace windows_faults {

// What the call numbered `at` (among reads, or among writes) does instead of
// its work.
enum class Fault {
  no_data,            // ReadFile: FALSE, ERROR_NO_DATA (a non-blocking pipe, nothing yet)
  nothing_read,       // ReadFile: TRUE, zero bytes, the writer still there; ReadConsoleW: the end
  broken_pipe,        // ReadFile: FALSE, ERROR_BROKEN_PIPE (the writer has gone)
  access_denied,      // ReadFile or ReadConsoleW: FALSE, ERROR_ACCESS_DENIED
  aborted,            // ReadConsoleW: TRUE, nothing read, ERROR_OPERATION_ABORTED (Ctrl+C)
  not_enough_memory,  // ReadConsoleW: FALSE, ERROR_NOT_ENOUGH_MEMORY (an older console's heap)
  stale_error,        // ReadConsoleW: an error left over from an earlier call, then a good read
  nothing_written,    // WriteFile or WriteConsoleW: TRUE, zero written
  short_write,        // WriteFile or WriteConsoleW: TRUE, half written
  reader_gone,        // WriteFile: FALSE, ERROR_NO_DATA (the pipe's reader has gone)
};

struct Plan {
  std::string input = "273740\nabc\n500000\n  q  \n";
  bool console_in = false;
  bool console_out = false;
  bool on_write = false;
  int at = -1;
  Fault fault = Fault::no_data;
  bool sticky = false;  // every later call of that kind fails too
  int reads = 0;
  int writes = 0;
  std::string output;  // bytes, or the UTF-16 units of a console as bytes
  DWORD last_error = ERROR_SUCCESS;
  std::vector<unsigned long> console_requests;
};
Plan plan;

bool faulty(bool write, int index) {
  return write == plan.on_write && (index == plan.at || (plan.sticky && plan.at >= 0 && index > plan.at));
}

std::size_t take_input(std::size_t most) { return std::min({most, std::size_t{7}, plan.input.size()}); }

const ad::Handle in_handle = reinterpret_cast<ad::Handle>(0x10);
const ad::Handle out_handle = reinterpret_cast<ad::Handle>(0x20);

const ad::WindowsCalls calls = {
    .read_console = [](ad::Handle, char16_t* buffer, unsigned long size, unsigned long* read) -> int {
      plan.console_requests.push_back(size);
      const int index = plan.reads++;
      *read = 0;
      if (faulty(false, index)) {
        switch (plan.fault) {
          case Fault::aborted:
            plan.last_error = ERROR_OPERATION_ABORTED;
            return TRUE;
          case Fault::not_enough_memory:
            plan.last_error = ERROR_NOT_ENOUGH_MEMORY;
            return FALSE;
          case Fault::access_denied:
            plan.last_error = ERROR_ACCESS_DENIED;
            return FALSE;
          case Fault::nothing_read:
            plan.last_error = ERROR_SUCCESS;
            return TRUE;
          default:  // stale_error: the wrapper clears the last error, then the read works
            plan.last_error = ERROR_SUCCESS;
            break;
        }
      }
      plan.last_error = ERROR_SUCCESS;
      const std::size_t n = take_input(size);
      std::copy_n(plan.input.data(), n, buffer);  // ASCII: one unit a byte
      plan.input.erase(0, n);
      *read = static_cast<unsigned long>(n);
      return TRUE;
    },
    .read_file = [](ad::Handle, void* buffer, unsigned long size, unsigned long* read) -> int {
      const int index = plan.reads++;
      *read = 0;
      if (faulty(false, index)) {
        switch (plan.fault) {
          case Fault::no_data:
            plan.last_error = ERROR_NO_DATA;
            return FALSE;
          case Fault::nothing_read:
            return TRUE;
          case Fault::broken_pipe:
            plan.last_error = ERROR_BROKEN_PIPE;
            return FALSE;
          default:
            plan.last_error = ERROR_ACCESS_DENIED;
            return FALSE;
        }
      }
      if (plan.input.empty()) {
        plan.last_error = ERROR_BROKEN_PIPE;  // the writer has gone
        return FALSE;
      }
      const std::size_t n = take_input(size);
      std::memcpy(buffer, plan.input.data(), n);
      plan.input.erase(0, n);
      *read = static_cast<unsigned long>(n);
      return TRUE;
    },
    .write_console = [](ad::Handle, const char16_t* text, unsigned long size, unsigned long* written) -> int {
      const int index = plan.writes++;
      unsigned long n = size;
      if (faulty(true, index)) {
        n = plan.fault == Fault::short_write ? std::max(1ul, size / 2) : 0;
      }
      plan.output.append(reinterpret_cast<const char*>(text), 2 * std::size_t{n});
      *written = n;
      return TRUE;
    },
    .write_file = [](ad::Handle, const void* bytes, unsigned long size, unsigned long* written) -> int {
      const int index = plan.writes++;
      unsigned long n = size;
      *written = 0;
      if (faulty(true, index)) {
        if (plan.fault == Fault::reader_gone) {
          plan.last_error = ERROR_NO_DATA;
          return FALSE;
        }
        n = plan.fault == Fault::short_write ? std::max(1ul, size / 2) : 0;
      }
      plan.output.append(static_cast<const char*>(bytes), n);
      *written = n;
      return TRUE;
    },
    .get_console_mode = [](ad::Handle handle, unsigned long* mode) -> int {
      *mode = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT;
      const bool console = handle == in_handle ? plan.console_in : plan.console_out;
      plan.last_error = console ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
      return console;
    },
    .set_console_mode = [](ad::Handle, unsigned long) -> int { return TRUE; },
    .console_output_code_page = []() -> unsigned { return 437; },
    .file_type = [](ad::Handle handle) -> unsigned long {
      const bool console = handle == in_handle ? plan.console_in : plan.console_out;
      return console ? ad::file_type_char : ad::file_type_pipe;
    },
    .peek_pipe = [](ad::Handle) -> int { return TRUE; },  // the writer is there while input lasts
    .last_error = []() -> ad::WindowsError { return plan.last_error; },
    .sleep = [](unsigned long) {},
};

struct Outcome {
  int status;
  std::string output;
  std::string report;
};

Outcome run(Plan fault) {
  plan = std::move(fault);
  std::unique_ptr<ad::ByteSource> input;
  if (plan.console_in) {
    input = std::make_unique<ad::ConsoleByteSource>(in_handle, calls);
  } else {
    input = std::make_unique<ad::HandleByteSource>(in_handle, calls);
  }
  const auto lines = std::make_unique<ad::LineReader>(*input);
  ad::HandleByteSink output(out_handle, calls);
  ad::testing::RecordingSink error;
  const int status = ad::run_dialogue(*lines, ad::StandardOutput{output}, ad::StandardError{error}, 7);
  return {status, plan.output, error.text};
}

// What the fault must lead to.
enum class Expect {
  same,    // the very same dialogue
  end,     // the input ends there: status 0, the answers so far and a prompt
  report,  // status 101 with the report, the output so far and nothing after
};

struct Case {
  const char* name;
  bool console_in;
  bool console_out;
  bool on_write;
  Fault fault;
  Expect expect;
  const char* failure;  // the report's failure line begins so
};

// clang-format off
const Case cases[] = {
    {"pipe read: nothing yet", false, false, false, Fault::no_data, Expect::same, nullptr},
    {"pipe read: zero bytes", false, false, false, Fault::nothing_read, Expect::same, nullptr},
    {"pipe read: writer gone", false, false, false, Fault::broken_pipe, Expect::end, nullptr},
    {"pipe read: error", false, false, false, Fault::access_denied, Expect::report, "failed reading from stdin: "},
    {"console read: Ctrl+C", true, false, false, Fault::aborted, Expect::same, nullptr},
    {"console read: no memory", true, false, false, Fault::not_enough_memory, Expect::same, nullptr},
    {"console read: stale error", true, false, false, Fault::stale_error, Expect::same, nullptr},
    {"console read: nothing", true, false, false, Fault::nothing_read, Expect::end, nullptr},
    {"console read: error", true, false, false, Fault::access_denied, Expect::report, "failed reading from stdin: "},
    {"pipe write: full", false, false, true, Fault::nothing_written, Expect::same, nullptr},
    {"pipe write: short", false, false, true, Fault::short_write, Expect::same, nullptr},
    {"pipe write: reader gone", false, false, true, Fault::reader_gone, Expect::report, nullptr},
    {"console write: short", false, true, true, Fault::short_write, Expect::same, nullptr},
    {"console write: nothing", false, true, true, Fault::nothing_written, Expect::report, nullptr},
};
// clang-format on

}  // namespace windows_faults

TEST(WindowsDialogueFaults, EveryReadAndWriteFailsOrFallsShortInEachDocumentedWay) {
  using namespace windows_faults;
  for (const Case& c : cases) {
    Plan clean_plan;
    clean_plan.console_in = c.console_in;
    clean_plan.console_out = c.console_out;
    const Outcome clean = run(clean_plan);
    ASSERT_EQ(clean.status, 0) << c.name;
    const int calls_of_kind = c.on_write ? plan.writes : plan.reads;
    for (int at = 0; at < calls_of_kind; ++at) {
      Plan faulty_plan = clean_plan;
      faulty_plan.on_write = c.on_write;
      faulty_plan.at = at;
      faulty_plan.fault = c.fault;
      faulty_plan.sticky = c.expect == Expect::report && c.on_write;
      const Outcome result = run(faulty_plan);
      const std::string where = std::string(c.name) + ", call " + std::to_string(at);
      switch (c.expect) {
        case Expect::same:
          EXPECT_EQ(result.status, 0) << where;
          EXPECT_EQ(result.output, clean.output) << where;
          EXPECT_EQ(result.report, "") << where;
          break;
        case Expect::end:  // a line cut short there is answered as the last line
          EXPECT_EQ(result.status, 0) << where;
          EXPECT_EQ(result.report, "") << where;
          EXPECT_TRUE(result.output.ends_with(c.console_out ? std::string("A\0D\0 \0>\0 \0", 10) : "AD > "))
              << where << ": every answer, then the prompt";
          break;
        case Expect::report:
          EXPECT_TRUE(clean.output.starts_with(result.output)) << where << ": what went out, once";
          EXPECT_EQ(result.status, 101) << where;
          EXPECT_TRUE(result.report.starts_with("\nthread 'main' (7) stopped at src/main/"))
              << where << result.report;
          if (c.failure != nullptr) {
            EXPECT_NE(result.report.find(std::string(":\n") + c.failure), std::string::npos)
                << where << result.report;
          }
          if (c.on_write) {
            EXPECT_EQ(plan.writes, at + 1) << where << ": nothing written after the failure";
          }
          break;
      }
    }
  }
}
