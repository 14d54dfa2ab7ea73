// The Windows stream layer on real pipes and handles.
#include "main/windows_streams.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(WindowsText, ConvertsBetweenUtf16AndUtf8) {
  const std::string title = "AD 反解 x 计算器 \xF0\x9F\x98\x80";
  const std::wstring wide = ad::utf8_to_utf16(title);
  EXPECT_EQ(wide, L"AD \u53CD\u89E3 x \u8BA1\u7B97\u5668 \U0001F600");
  EXPECT_EQ(ad::utf16_to_utf8(wide), title);
  EXPECT_EQ(ad::utf16_to_utf8(L"\u3000"
                              L"12\u3000"),
            "\xE3\x80\x80"
            "12\xE3\x80\x80");
  // Unpaired surrogates cannot be converted.
  EXPECT_FALSE(ad::utf16_to_utf8(std::wstring(L"1") + wchar_t(0xD800)).has_value());
  EXPECT_FALSE(ad::utf16_to_utf8(std::wstring(1, wchar_t(0xDC00)) + L"1").has_value());
}

TEST(WindowsText, ErrorDescriptionsHaveNoLineBreak) {
  for (const DWORD code : {ERROR_NO_DATA, ERROR_ACCESS_DENIED, ERROR_DISK_FULL}) {
    const ad::IoError error = ad::windows_error(code);
    EXPECT_EQ(error.code, static_cast<long>(code));
    EXPECT_FALSE(error.description.empty());
    EXPECT_EQ(error.description.find_first_of("\r\n"), std::string::npos) << error.description;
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
  EXPECT_FALSE(error.description.empty());
}

TEST(WindowsStreams, MissingHandlesAreSilent) {
  for (const HANDLE missing : {HANDLE{nullptr}, INVALID_HANDLE_VALUE}) {
    HandleByteSink sink(missing);
    ad::IoError error;
    EXPECT_TRUE(sink.write("AD > ", error));
    HandleByteSource source(missing);
    char buffer[8];
    EXPECT_EQ(source.read(buffer).status, ad::ByteSource::Status::end_of_input);
    EXPECT_FALSE(ad::is_console(missing));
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

}  // namespace
