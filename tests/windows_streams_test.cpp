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
#include "main/platform/windows/windows_api.h"

namespace {

using ad::HandleByteSink;
using ad::HandleByteSource;

// Owns both ends of an anonymous pipe. A null member means that end is already closed, so a test
// can close one end early and the destructor closes only what is left.
struct Pipe {
  HANDLE read = nullptr;
  HANDLE write = nullptr;
  Pipe() { EXPECT_TRUE(CreatePipe(&read, &write, nullptr, 0)); }
  ~Pipe() {
    close_read();
    close_write();
  }
  // Clearing the handle makes a second call do nothing; the destructor always calls this again,
  // even after a test has closed the end itself.
  void close_read() {
    if (read != nullptr) CloseHandle(read);
    read = nullptr;
  }
  void close_write() {
    if (write != nullptr) CloseHandle(write);
    write = nullptr;
  }
};

// Windows' own message texts usually end in CR LF, which would break a report that puts the
// description on one line.
TEST(WindowsText, ErrorDescriptionsHaveNoLineBreak) {
  for (const DWORD code : {ERROR_NO_DATA, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const ad::IoError error = ad::windows_error(code);
    EXPECT_EQ(error.code, static_cast<long>(code));
    std::string description(512, '\0');
    // The call fills the 512 bytes in place and returns the length used. Without cutting the
    // string to that length, its trailing NULs would satisfy the check for a non-empty text.
    description.resize(ad::describe_windows_error(error.code, description));
    EXPECT_FALSE(description.empty());
    EXPECT_EQ(description.find_first_of("\r\n"), std::string::npos) << description;
  }
}

// The text holds what a text-mode stream could alter: bare line feeds, a three-byte UTF-8
// character and 0x1A, the Ctrl+Z byte. It is 26 bytes long, so the 7-byte buffer needs at least
// four reads.
TEST(WindowsStreams, PipesCarryBytesUnchanged) {
  Pipe pipe;
  HandleByteSink sink(pipe.write);
  ad::IoError error;
  const std::string text = "AD > \n  x = 10.000000\n\xE6\x97\xA0\x1A";
  // Nobody is reading yet, so the text has to fit in the pipe's buffer; a much longer one would
  // block here for good.
  ASSERT_TRUE(sink.write(text, error));
  // The end of input depends on this. While the write end stays open in this process, a read of
  // the drained pipe waits instead of reporting a broken pipe.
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

// The read end is closed before the first write, so WriteFile itself fails. On the writing side
// Windows reports this as ERROR_NO_DATA, while a reader whose writer has gone gets
// ERROR_BROKEN_PIPE.
TEST(WindowsStreams, ReaderThatHasGoneAwayFailsTheWrite) {
  Pipe pipe;
  pipe.close_read();
  HandleByteSink sink(pipe.write);
  ad::IoError error;
  EXPECT_FALSE(sink.write("AD > ", error));
  EXPECT_EQ(error.code, ERROR_NO_DATA);
  EXPECT_EQ(error.kind, ad::IoError::Kind::system);
}

// A process may have no standard handles at all, seen as a null or an invalid handle. Writing then
// counts as success though nothing goes out, and reading is at its end at once.
TEST(WindowsStreams, MissingHandlesAreSilent) {
  // The null is spelled as a HANDLE so that both elements of the list have the same type, which
  // the loop needs to deduce it.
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
  // Stop here if the open failed: an invalid handle counts as a missing one and would give the end
  // of input, not the error under test.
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
  // Independent of the error below: a read can succeed and still leave an error behind, which is
  // how ReadConsoleW reports Ctrl+C.
  bool ok = true;
  std::u16string text;  // console reads
  std::string bytes;    // file reads
  DWORD error = ERROR_SUCCESS;
};

// The script and the log of the fake system in one place: the calls take their answers from here
// and record here what they were asked. The defaults describe a readable console with code page
// 437, so a test sets only what differs.
struct FakeWindows {
  std::deque<Call> reads;  // ReadConsoleW or ReadFile, in order
  std::vector<unsigned long> console_requests;
  // Looked at only when the handle is neither a console nor NUL; false then means a disk file.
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
  // Each mode asked for, in order, so that a test can see both the change and its undoing.
  std::vector<unsigned long> modes_set;
  unsigned code_page = 437;
  // Text sent through WriteConsoleW lands here and bytes sent through WriteFile in the next field,
  // which shows the way a sink chose.
  std::u16string console_out;
  std::string file_out;
  DWORD last_error = ERROR_SUCCESS;
  std::vector<unsigned long> sleeps;
};
FakeWindows fake;

Call text(std::u16string text) { return {true, std::move(text), {}, ERROR_SUCCESS}; }
// Only the field for one kind of read is filled. An entry made here and met by a console read
// would look like a read of nothing.
Call bytes(std::string bytes) { return {true, {}, std::move(bytes), ERROR_SUCCESS}; }
Call nothing(DWORD error = ERROR_SUCCESS) { return {true, {}, {}, error}; }  // success, zero read
Call failure(DWORD error) { return {false, {}, {}, error}; }

// Takes one scripted answer per system call, for console and file reads alike. An exhausted script
// keeps answering with success and nothing read. That ends a console or a file, but a pipe whose
// writer is present is read again, so a script for one must supply its own ending.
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
    .read_console = [](ad::Handle, char16_t* buffer, unsigned long size, unsigned long* read) -> int {
      // Noted before the answer is known, so requests that fail are counted too.
      fake.console_requests.push_back(size);
      Call call;
      // The entry is used up by this call: what exceeds the requested size is dropped, not kept
      // for the next read, so a scripted text must fit the request.
      const int ok = next_read(call);
      *read = static_cast<unsigned long>(call.text.copy(buffer, size));
      return ok;
    },
    .read_file = [](ad::Handle, void* buffer, unsigned long size, unsigned long* read) -> int {
      Call call;
      const int ok = next_read(call);
      *read = static_cast<unsigned long>(call.bytes.copy(static_cast<char*>(buffer), size));
      return ok;
    },
    .write_console = [](ad::Handle, const char16_t* text, unsigned long size, unsigned long* written) -> int {
      // Fails before anything is recorded, as the real call does on a handle that is no console. A
      // sink that is unsure of its handle can therefore try this first and lose nothing.
      if (!fake.console) {
        fake.last_error = ERROR_INVALID_HANDLE;
        return FALSE;
      }
      *written = static_cast<unsigned long>(std::min<std::size_t>(size, fake.write_limit));
      // Only the accepted units are kept, so the log is complete only if the caller sends the rest
      // again.
      fake.console_out.append(text, *written);
      return TRUE;
    },
    .write_file = [](ad::Handle, const void* bytes, unsigned long size, unsigned long* written) -> int {
      *written = static_cast<unsigned long>(std::min<std::size_t>(size, fake.write_limit));
      fake.file_out.append(static_cast<const char*>(bytes), *written);
      return TRUE;
    },
    .get_console_mode = [](ad::Handle, unsigned long* mode) -> int {
      *mode = fake.console_mode;
      // What Windows answers for a console handle without read access, and
      // for any other handle (rust-lang/rust#153219).
      fake.last_error = fake.console ? fake.write_only_console_error : ERROR_INVALID_HANDLE;
      // The last error is set even when this succeeds, so it means something only after a failure.
      return fake.console && fake.console_mode_readable;
    },
    .set_console_mode = [](ad::Handle, unsigned long mode) -> int {
      // Recorded but not applied: a later query still gives the mode the test set.
      fake.modes_set.push_back(mode);
      return TRUE;
    },
    .console_output_code_page = []() -> unsigned { return fake.code_page; },
    .file_type = [](ad::Handle) -> unsigned long {
      // A console and NUL give the same type, so the file type alone cannot tell them apart.
      return fake.console || fake.nul ? ad::file_type_char
             : fake.pipe              ? ad::file_type_pipe
                                      : ad::file_type_disk;
    },
    .peek_pipe = [](ad::Handle) -> int { return fake.writer_present; },
    .last_error = []() -> ad::WindowsError { return fake.last_error; },
    .sleep = [](unsigned long milliseconds) { fake.sleeps.push_back(milliseconds); },
};

// Reaches only the fake calls, so the number is arbitrary, except that it must not be null or
// INVALID_HANDLE_VALUE, which stand for a missing handle.
const ad::Handle some_handle = reinterpret_cast<ad::Handle>(0x40);

class InjectedCalls : public ::testing::Test {
 protected:
  // The fake is a global, so without this a leftover script or log would leak into the next test.
  void SetUp() override { fake = FakeWindows(); }
};

// Every byte the source hands out, then how it ended: "|end" or "|failed <code>".
std::string drained(ad::ByteSource& source) {
  std::string bytes;
  // Smaller than the 65536 units a console read first asks for, so a long read has to be handed
  // out over several blocks.
  std::vector<char> buffer(4096);
  for (;;) {
    const ad::ByteSource::Block block = source.read(buffer);
    switch (block.status) {
      case ad::ByteSource::Status::data:
        bytes.append(buffer.data(), block.size);
        break;
      case ad::ByteSource::Status::end_of_input:
        return bytes + "|end";
      case ad::ByteSource::Status::failed:
        return bytes + "|failed " + std::to_string(block.error.code);
    }
  }
}

TEST_F(InjectedCalls, ConsoleLinesArriveInAnyPieces) {
  // 0x1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, added to 0xD800 give 0xD83D; its
  // lower ten, 0x200, added to 0xDC00 give 0xDE00.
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
  // The literal is broken before 300000 because a \x escape takes in every hex digit that follows
  // it.
  EXPECT_EQ(drained(*source),
            "  273740\r\n"
            "\xE3\x80\x80"
            "300000\xE3\x80\x80\r\n"
            "1\xF0\x9F\x98\x80\r\n"  // U+1F600, joined from two reads
            "2\xFF\r\n"              // an unpaired surrogate: never UTF-8
            "\x1A\r\n"
            "q\r\n|end");
}

// The first and last answers both succeed with nothing read. Only the last error separates an
// interrupted read, which is repeated, from the end of input.
TEST_F(InjectedCalls, ConsoleReadCutShortByCtrlCIsMadeAgain) {
  fake.reads = {nothing(ERROR_OPERATION_ABORTED), text(u"300000\r\n"), nothing()};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(drained(*source), "300000\r\n|end");
}

// Each lack of memory halves the request: 65536, 32768, then 16384, which works. The next read
// stays at 16384 rather than starting large again. Its error, ERROR_INVALID_FUNCTION, is 1 and has
// nothing to do with memory, so it is reported without another try.
TEST_F(InjectedCalls, ConsoleReadsAskForPlentyAndLessOnOlderConsoles) {
  fake.reads = {failure(ERROR_NOT_ENOUGH_MEMORY), failure(ERROR_NOT_ENOUGH_MEMORY), text(u"1\r\n"),
                failure(ERROR_INVALID_FUNCTION)};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(drained(*source), "1\r\n|failed 1");
  EXPECT_EQ(fake.console_requests, (std::vector<unsigned long>{65536, 32768, 16384, 16384}));
}

// No line break comes until the fifth read, so the source has to pass on what it has instead of
// waiting for a whole line.
TEST_F(InjectedCalls, LineLongerThanAnyReadIsScannedAsItComes) {
  const std::u16string spaces(ad::ConsoleByteSource::read_size, u' ');
  const std::string spaces_utf8(spaces.size(), ' ');
  fake.reads = {text(spaces), text(spaces), text(u"273740"), text(spaces), text(u"\r\n")};
  const auto source = std::make_unique<ad::ConsoleByteSource>(some_handle, fake_calls);
  EXPECT_EQ(drained(*source), spaces_utf8 + spaces_utf8 + "273740" + spaces_utf8 + "\r\n|end");
}

// Zero bytes mean three things: an empty write on a live pipe, a pipe whose writer has gone, or
// the end of a file. The file type and the peek at the pipe decide which.
TEST_F(InjectedCalls, PipeReadOfZeroBytesIsReadAgain) {
  struct Case {
    bool pipe;
    bool writer_present;
    std::deque<Call> reads;
    // The result of one read of the source, which may take several system calls.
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
    // SetUp runs once per test, not once per case, so the script and the recorded sleeps are reset
    // here.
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
      // The writer that wrote nothing is waited for, not spun on.
      EXPECT_EQ(fake.sleeps, (std::vector<unsigned long>{ad::PipeBackoff::first_wait}));
    }
  }
}

TEST_F(InjectedCalls, WriteOfNothingIsAFailureButOnAPipe) {
  // Every write now succeeds with a count of zero. A pipe may just be full and is tried again, but
  // a file or a console that takes nothing would never make progress.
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
  // The limit counts bytes for a file and UTF-16 units for a console. The 12 bytes need at least
  // four writes, the 8 units at least three.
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

// A readable mode or ERROR_ACCESS_DENIED proves a console. ERROR_INVALID_HANDLE on a character
// device leaves it open, and any other file type rules it out. The steps build on each other, as
// each changes the fake left by the one before.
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
  // The console call refuses the text, so the same bytes must go out unconverted through
  // WriteFile. The second write shows that nothing is lost or repeated afterwards.
  EXPECT_TRUE(sink.write("\xE5\x8F\x8D\n", error));
  EXPECT_TRUE(sink.write("x\n", error));
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\nx\n");
  EXPECT_EQ(fake.console_out, u"");

  fake = FakeWindows();  // under Wine, a write-only console is a maybe too
  fake.console_mode_readable = false;
  fake.write_only_console_error = ERROR_INVALID_HANDLE;
  ad::HandleByteSink console(some_handle, fake_calls);
  EXPECT_TRUE(console.write("\xE5\x8F\x8D\n", error));
  // The bytes E5 8F 8D carry the bits 0101, 001111 and 001101, which make the single unit 0x53CD.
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
  // A new sink for each kind of handle, so that nothing learnt about the previous one carries
  // over.
  ad::HandleByteSink pipe(some_handle, fake_calls);
  EXPECT_TRUE(pipe.write("\xE5\x8F\x8D\n", error));
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\n");

  fake.console = true;  // a console whose code page is UTF-8: bytes unchanged too
  fake.code_page = CP_UTF8;
  ad::HandleByteSink utf8_console(some_handle, fake_calls);
  EXPECT_TRUE(utf8_console.write("x\n", error));
  // The log was not cleared: the first line is still the pipe's, and only the second comes from
  // this console.
  EXPECT_EQ(fake.file_out, "\xE5\x8F\x8D\nx\n");
}

TEST_F(InjectedCalls, ConsoleInputModeIsSetForLinesAndPutBack) {
  const unsigned long wanted = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT;
  fake.console_mode = ENABLE_MOUSE_INPUT;  // a parent turned line input off
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  // The three wanted flags are 0x7 and mouse input is 0x10, so 0x17 is set on construction,
  // keeping the parent's flag, and 0x10 is put back at the end of the block.
  EXPECT_EQ(fake.modes_set, (std::vector<unsigned long>{ENABLE_MOUSE_INPUT | wanted, ENABLE_MOUSE_INPUT}));

  fake.modes_set.clear();
  fake.console_mode = wanted | ENABLE_INSERT_MODE;  // already right: left alone
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  // Nothing was changed on entry, so nothing may be put back on exit either.
  EXPECT_TRUE(fake.modes_set.empty());

  fake.console = false;  // not a console
  { ad::ConsoleInputMode mode(some_handle, fake_calls); }
  EXPECT_TRUE(fake.modes_set.empty());
}

}  // namespace
