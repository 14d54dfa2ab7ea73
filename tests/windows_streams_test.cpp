// The Windows stream layer: on real pipes and handles, and with injected
// system calls for what real Windows does and Wine does not show.
#include "main/platform/windows/windows_streams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"
#include "main/platform/windows/windows_api.h"

namespace {

using ad::HandleByteSink;
using ad::HandleByteSource;

struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
  ~Pipe() {
    close_read();
    close_write();
  }
  void close_read() {
    if (read != nullptr) CloseHandle(read);
    read = nullptr;
  }
  void close_write() {
    if (write != nullptr) CloseHandle(write);
    write = nullptr;
  }
};

TEST(WindowsText, ErrorDescriptionsHaveNoLineBreak) {
  for (const DWORD code : {ERROR_NO_DATA, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const ad::IoError error = ad::windows_error(code);
    EXPECT_EQ(error.code, static_cast<long>(code));
    const std::string description = ad::describe_windows_error(error.code);
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;
  }
}

TEST(WindowsStreams, PipesCarryBytesUnchanged) {
  Pipe pipe;
  HandleByteSink sink(pipe.write);
  ad::IoError error;
  const std::string text = "AD > \n  x = 10.000000\n\xE6\x97\xA0\x1A";
  ASSERT_TRUE(sink.write(text, error));
  pipe.close_write();

  HandleByteSource source(pipe.read);
  std::string received;
  char buffer[7];
  for (;;) {
    const auto block = source.read(buffer);
    if (block.status != ad::ByteSource::Status::data) {
      EXPECT_EQ(block.status, ad::ByteSource::Status::end_of_input);  // broken pipe: the writer is gone
      break;
    }
    received.append(buffer, block.size);
  }
  EXPECT_EQ(received, text);  // no CR LF, no code-page conversion
}

TEST(WindowsStreams, ReaderThatHasGoneAwayFailsTheWrite) {
  Pipe pipe;
  pipe.close_read();
  HandleByteSink sink(pipe.write);
  ad::IoError error;
  EXPECT_FALSE(sink.write("AD > ", error));
  EXPECT_EQ(error.code, ERROR_NO_DATA);
  EXPECT_EQ(error.kind, ad::IoError::Kind::system);
}

TEST(WindowsStreams, MissingHandlesAreSilent) {
  for (const HANDLE missing : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    HandleByteSink sink(missing);
    ad::IoError error;
    EXPECT_TRUE(sink.write("AD > ", error));
    HandleByteSource source(missing);
    char buffer[8];
    EXPECT_EQ(source.read(buffer).status, ad::ByteSource::Status::end_of_input);
    EXPECT_FALSE(ad::is_console_input(missing));
    EXPECT_EQ(ad::console_output_evidence(missing), ad::ConsoleOutput::no);
  }
}

TEST(WindowsStreams, ReadErrorIsReported) {
  // A handle opened for writing only cannot be read.
  const HANDLE write_only = CreateFileW(L"NUL", GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(write_only, INVALID_HANDLE_VALUE);
  HandleByteSource source(write_only);
  char buffer[8];
  const auto block = source.read(buffer);
  EXPECT_EQ(block.status, ad::ByteSource::Status::failed);
  EXPECT_EQ(block.error.code, ERROR_ACCESS_DENIED);
  CloseHandle(write_only);
}

// ---- Injected system calls ------------------------------------------------

// What the fake system calls return, call by call.
struct Call {
  bool ok = true;
  std::u16string text;  // console reads
  std::string bytes;    // file reads
  DWORD error = ERROR_SUCCESS;
};

struct FakeWindows {
  std::deque<Call> reads;  // ReadConsoleW or ReadFile, in order
  std::vector<unsigned long> console_requests;
  bool pipe = true;
  bool writer_present = true;
  // Writes: each takes at most write_limit units (0: reports nothing written).
  std::size_t write_limit = SIZE_MAX;
  bool console_mode_readable = true;  // GetConsoleMode works (read access)
  bool console = true;                // the handle is a console at all
  bool nul = false;                   // the NUL device: a character device, not a console
  // What GetConsoleMode says of a console without read access: Windows'
  // answer, or Wine's (the same as for any other handle).
  DWORD write_only_console_error = ERROR_ACCESS_DENIED;
  unsigned long console_mode = 0;
  std::vector<unsigned long> modes_set;
  unsigned code_page = 437;
  std::u16string console_out;
  std::string file_out;
  DWORD last_error = ERROR_SUCCESS;
  std::vector<unsigned long> sleeps;
};
FakeWindows fake;

Call text(std::u16string text) { return {true, std::move(text), {}, ERROR_SUCCESS}; }
Call bytes(std::string bytes) { return {true, {}, std::move(bytes), ERROR_SUCCESS}; }
Call nothing(DWORD error = ERROR_SUCCESS) { return {true, {}, {}, error}; }  // success, zero read
Call failure(DWORD error) { return {false, {}, {}, error}; }

int next_read(Call& call) {
  if (fake.reads.empty()) {
    call = nothing();  // then end of input
  } else {
    call = fake.reads.front();
    fake.reads.pop_front();
  }
  fake.last_error = call.error;
  return call.ok;
}

const ad::WindowsCalls fake_calls = {
    [](ad::Handle, char16_t* buffer, unsigned long size, unsigned long* read) -> int {
      fake.console_requests.push_back(size);
      Call call;
      const int ok = next_read(call);
      *read = static_cast<unsigned long>(call.text.copy(buffer, size));
      return ok;
    },
    [](ad::Handle, void* buffer, unsigned long size, unsigned long* read) -> int {
      Call call;
      const int ok = next_read(call);
      *read = static_cast<unsigned long>(call.bytes.copy(static_cast<char*>(buffer), size));
      return ok;
    },
    [](ad::Handle, const char16_t* text, unsigned long size, unsigned long* written) -> int {
      if (!fake.console) {
        fake.last_error = ERROR_INVALID_HANDLE;
        return FALSE;
      }
      *written = static_cast<unsigned long>(std::min<std::size_t>(size, fake.write_limit));
      fake.console_out.append(text, *written);
      return TRUE;
    },
    [](ad::Handle, const void* bytes, unsigned long size, unsigned long* written) -> int {
      *written = static_cast<unsigned long>(std::min<std::size_t>(size, fake.write_limit));
      fake.file_out.append(static_cast<const char*>(bytes), *written);
      return TRUE;
    },
    [](ad::Handle, unsigned long* mode) -> int {
      *mode = fake.console_mode;
      // What Windows answers for a console handle without read access, and
      // for any other handle (rust-lang/rust#153219).
      fake.last_error = fake.console ? fake.write_only_console_error : ERROR_INVALID_HANDLE;
      return fake.console && fake.console_mode_readable;
    },
    [](ad::Handle, unsigned long mode) -> int {
      fake.modes_set.push_back(mode);
      return TRUE;
    },
    []() -> unsigned { return fake.code_page; },
    [](ad::Handle) -> unsigned long {
      return fake.console || fake.nul ? ad::file_type_char
             : fake.pipe              ? ad::file_type_pipe
                                      : ad::file_type_disk;
    },
    [](ad::Handle) -> int { return fake.writer_present; },
    []() -> ad::WindowsError { return fake.last_error; },
    [](unsigned long milliseconds) { fake.sleeps.push_back(milliseconds); },
};

const ad::Handle some_handle = reinterpret_cast<ad::Handle>(0x40);

class InjectedCalls : public ::testing::Test {
 protected:
  void SetUp() override { fake = FakeWindows(); }
};

using ad::LineReader;
using ad::ScannedLine;

// What the lines read from the console mean, through the line reader that
// serves every platform.
std::vector<std::string> meanings(ad::ByteSource& console) {
  const auto reader = std::make_unique<LineReader>(console);
  std::vector<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    const LineReader::Result result = reader->read_line();
    if (result.status == LineReader::Status::end_of_input) {
      seen.push_back("end");
      break;
    }
    if (result.status == LineReader::Status::failed) {
      seen.push_back("failed " + std::to_string(reader->error().code));
      break;
    }
    switch (result.line.kind) {
      case ScannedLine::Kind::number:
        seen.push_back(std::to_string(result.line.value));
        break;
      case ScannedLine::Kind::not_a_number:
        seen.push_back("not a number");
        break;
      case ScannedLine::Kind::quit:
        seen.push_back("quit");
        break;
    }
  }
  return seen;
}

TEST_F(InjectedCalls, ConsoleLinesArriveInAnyPieces) {
  const char16_t high = 0xD83D;  // U+1F600 is D83D DE00
  const char16_t low = 0xDE00;
  fake.reads = {text(u"  27"),
                text(u"3740\r"),
                text(u"\n\u300030"),
                text(u"0000\u3000\r\n1"),
                text(std::u16string(1, high)),
                text(std::u16string(1, low) + u"\r\n2"),
                text(std::u16string(1, high) + u"\r\n"),
                text(u"\x1A\r\n"),  // Ctrl+Z on an empty line
                text(u"q\r\n")};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(meanings(*source), (std::vector<std::string>{"273740.000000", "300000.000000",
                                                         "not a number",  // 1 and U+1F600
                                                         "not a number",  // 2 and an unpaired surrogate
                                                         "not a number", "quit", "end"}));
}

TEST_F(InjectedCalls, ConsoleReadCutShortByCtrlCIsMadeAgain) {
  fake.reads = {nothing(ERROR_OPERATION_ABORTED), text(u"300000\r\n"), nothing()};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(meanings(*source), (std::vector<std::string>{"300000.000000", "end"}));
}

TEST_F(InjectedCalls, ConsoleReadsAskForPlentyAndLessOnOlderConsoles) {
  fake.reads = {failure(ERROR_NOT_ENOUGH_MEMORY), failure(ERROR_NOT_ENOUGH_MEMORY), text(u"1\r\n"),
                failure(ERROR_INVALID_FUNCTION)};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(meanings(*source), (std::vector<std::string>{"1.000000", "failed 1"}));
  EXPECT_EQ(fake.console_requests, (std::vector<unsigned long>{65536, 32768, 16384, 16384}));
}

TEST_F(InjectedCalls, LineLongerThanAnyReadIsScannedAsItComes) {
  std::u16string spaces(ad::ConsoleByteSource::read_size, u' ');
  fake.reads = {text(spaces), text(spaces), text(u"273740"), text(spaces), text(u"\r\n")};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(meanings(*source), (std::vector<std::string>{"273740.000000", "end"}));
}

TEST_F(InjectedCalls, PipeReadOfZeroBytesIsReadAgain) {
  struct Case {
    bool pipe;
    bool writer_present;
    std::deque<Call> reads;
    ad::ByteSource::Status first;
  };
  const Case cases[] = {
      {true, true, {nothing(), bytes("12\n")}, ad::ByteSource::Status::data},           // a zero-byte write
      {true, false, {nothing(), bytes("12\n")}, ad::ByteSource::Status::end_of_input},  // the writer has gone
      {false, true, {nothing(), bytes("12\n")}, ad::ByteSource::Status::end_of_input},  // a file's end
      {true, true, {failure(ERROR_BROKEN_PIPE)}, ad::ByteSource::Status::end_of_input},
      {true, true, {failure(ERROR_PIPE_NOT_CONNECTED)}, ad::ByteSource::Status::end_of_input},
      {true, true, {failure(ERROR_ACCESS_DENIED)}, ad::ByteSource::Status::failed},
  };
  for (const Case& c : cases) {
    fake = FakeWindows();
    fake.console = false;
    fake.pipe = c.pipe;
    fake.writer_present = c.writer_present;
    fake.reads = c.reads;
    ad::HandleByteSource source(some_handle, fake_calls);
    char buffer[16];
    const auto block = source.read(buffer);
    EXPECT_EQ(block.status, c.first) << c.pipe << c.writer_present << c.reads.size();
    if (block.status == ad::ByteSource::Status::data) {
      EXPECT_EQ(std::string(buffer, block.size), "12\n");
    }
  }
}

TEST_F(InjectedCalls, WriteOfNothingIsAFailureButOnAPipe) {
  fake.write_limit = 0;
  fake.pipe = false;
  for (const bool console : {false, true}) {
    fake.console = console;
    ad::HandleByteSink sink(some_handle, fake_calls);
    ad::IoError error;
    EXPECT_FALSE(sink.write("AD > ", error)) << console;
    EXPECT_EQ(error.kind, ad::IoError::Kind::nothing_written);
  }
}

TEST_F(InjectedCalls, ShortWritesAreContinued) {
  fake.write_limit = 3;
  for (const bool console : {false, true}) {
    fake.console = console;
    ad::HandleByteSink sink(some_handle, fake_calls);
    ad::IoError error;
    EXPECT_TRUE(sink.write("AD \xE5\x8F\x8D\xE8\xA7\xA3 x\n", error));
  }
  EXPECT_EQ(fake.file_out, "AD \xE5\x8F\x8D\xE8\xA7\xA3 x\n");
  EXPECT_EQ(fake.console_out, u"AD \u53CD\u89E3 x\n");
}

TEST_F(InjectedCalls, WriteOnlyConsoleIsToldFromTheNulDevice) {
  using ad::ConsoleOutput;
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::yes);
  fake.console_mode_readable = false;  // CONOUT$ opened with GENERIC_WRITE only: ERROR_ACCESS_DENIED
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::yes);
  fake.write_only_console_error = ERROR_INVALID_HANDLE;  // Wine's answer
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::maybe);
  fake.console = false;
  fake.nul = true;  // NUL: a character device too, ERROR_INVALID_HANDLE
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::maybe);
  fake.nul = false;  // a pipe, and a file
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::no);
  fake.pipe = false;
  EXPECT_EQ(ad::console_output_evidence(some_handle, fake_calls), ConsoleOutput::no);
}

// A maybe is settled by the first write: WriteConsoleW fails on anything but
// a console, before anything is written.
TEST_F(InjectedCalls, CharacterDeviceThatIsNoConsoleGetsTheBytes) {
  fake.console = false;
  fake.nul = true;
  ad::HandleByteSink sink(some_handle, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("\xE5\x8F\x8D\n", error));
  EXPECT_TRUE(sink.write("x\n", error));
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\nx\n");
  EXPECT_EQ(fake.console_out, u"");

  fake = FakeWindows();  // under Wine, a write-only console is a maybe too
  fake.console_mode_readable = false;
  fake.write_only_console_error = ERROR_INVALID_HANDLE;
  ad::HandleByteSink console(some_handle, fake_calls);
  EXPECT_TRUE(console.write("\xE5\x8F\x8D\n", error));
  EXPECT_EQ(fake.console_out, u"\u53CD\n");
  EXPECT_EQ(fake.file_out, "");
}

TEST_F(InjectedCalls, WriteOnlyConsoleGetsUnicode) {
  fake.console_mode_readable = false;  // CONOUT$ opened with GENERIC_WRITE only
  ad::HandleByteSink sink(some_handle, fake_calls);
  ad::IoError error;
  EXPECT_TRUE(sink.write("AD \xE5\x8F\x8D\xE8\xA7\xA3 x\n", error));
  EXPECT_EQ(fake.console_out, u"AD \u53CD\u89E3 x\n");
  EXPECT_EQ(fake.file_out, "");

  fake.console = false;  // a pipe: bytes unchanged
  ad::HandleByteSink pipe(some_handle, fake_calls);
  EXPECT_TRUE(pipe.write("\xE5\x8F\x8D\n", error));
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\n");

  fake.console = true;  // a console whose code page is UTF-8: bytes unchanged too
  fake.code_page = CP_UTF8;
  ad::HandleByteSink utf8_console(some_handle, fake_calls);
  EXPECT_TRUE(utf8_console.write("x\n", error));
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\nx\n");
}

TEST_F(InjectedCalls, ConsoleInputModeIsSetForLinesAndPutBack) {
  const unsigned long wanted = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT;
  fake.console_mode = ENABLE_MOUSE_INPUT;  // a parent turned line input off
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  EXPECT_EQ(fake.modes_set, (std::vector<unsigned long>{ENABLE_MOUSE_INPUT | wanted, ENABLE_MOUSE_INPUT}));

  fake.modes_set.clear();
  fake.console_mode = wanted | ENABLE_INSERT_MODE;  // already right: left alone
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  EXPECT_TRUE(fake.modes_set.empty());

  fake.console = false;  // not a console
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  EXPECT_TRUE(fake.modes_set.empty());
}

}  // namespace

// ---- Faults injected at every system call of a whole dialogue -------------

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
    [](ad::Handle, char16_t* buffer, unsigned long size, unsigned long* read) -> int {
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
    [](ad::Handle, void* buffer, unsigned long size, unsigned long* read) -> int {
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
    [](ad::Handle, const char16_t* text, unsigned long size, unsigned long* written) -> int {
      const int index = plan.writes++;
      unsigned long n = size;
      if (faulty(true, index)) {
        n = plan.fault == Fault::short_write ? std::max(1ul, size / 2) : 0;
      }
      plan.output.append(reinterpret_cast<const char*>(text), 2 * std::size_t{n});
      *written = n;
      return TRUE;
    },
    [](ad::Handle, const void* bytes, unsigned long size, unsigned long* written) -> int {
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
    [](ad::Handle handle, unsigned long* mode) -> int {
      *mode = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT;
      const bool console = handle == in_handle ? plan.console_in : plan.console_out;
      plan.last_error = console ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
      return console;
    },
    [](ad::Handle, unsigned long) -> int { return TRUE; },
    []() -> unsigned { return 437; },
    [](ad::Handle handle) -> unsigned long {
      const bool console = handle == in_handle ? plan.console_in : plan.console_out;
      return console ? ad::file_type_char : ad::file_type_pipe;
    },
    [](ad::Handle) -> int { return TRUE; },  // the writer is there while input lasts
    []() -> ad::WindowsError { return plan.last_error; },
    [](unsigned long) {},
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
  const int status = ad::run_dialogue(*lines, output, error, 7);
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
