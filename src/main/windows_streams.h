// Standard streams on Windows handles. A console is read as UTF-16 with
// ReadConsoleW and, unless its output code page is already UTF-8, written
// as UTF-16 with WriteConsoleW; everything else (files, pipes) carries the
// UTF-8 bytes unchanged through ReadFile and WriteFile. No C runtime stream
// is involved, so nothing translates line feeds.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <optional>
#include <string>
#include <string_view>

#include "main/streams.h"

namespace ad {

// The system's description of a Windows error code, in UTF-8, without the
// trailing line break.
IoError windows_error(DWORD code);

// UTF-16 to UTF-8; nothing when the text holds an unpaired surrogate.
std::optional<std::string> utf16_to_utf8(std::wstring_view text);
// UTF-8 to UTF-16. The text is valid UTF-8.
std::wstring utf8_to_utf16(std::string_view text);

// True for a handle that stands for no stream at all.
bool is_missing_handle(HANDLE handle);
// True when handle is a console (input or screen buffer).
bool is_console(HANDLE handle);

// Redirected standard input: raw bytes, no code-page conversion. End of
// file, a broken pipe and a missing handle are end of input.
class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(HANDLE handle) : handle_(handle) {}
  Block read(std::span<char> buffer) override;

 private:
  HANDLE handle_;
};

// Console input, read as Unicode and handed on as UTF-8 lines. Ctrl+Z at
// the start of a line ends that read with an empty line: the user can go on
// typing.
class ConsoleLineSource final : public LineSource {
 public:
  explicit ConsoleLineSource(HANDLE handle) : handle_(handle) {}
  Result read_line(std::string& line) override;

 private:
  HANDLE handle_;
  std::wstring pending_;  // read but not yet handed on
};

// Standard output or error. A missing or invalid handle takes everything
// and drops it.
class HandleByteSink final : public ByteSink {
 public:
  explicit HandleByteSink(HANDLE handle) : handle_(handle), console_(is_console(handle)) {}
  bool write(std::string_view bytes, IoError& error) override;

 private:
  HANDLE handle_;
  bool console_;
};

}  // namespace ad
