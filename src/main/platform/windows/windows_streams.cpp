#include "main/platform/windows/windows_streams.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>

#include "main/platform/windows/windows_api.h"

namespace ad {
namespace {

// WriteFile and WriteConsoleW take a DWORD count; stay well below it.
constexpr std::size_t max_write = 1u << 30;
DWORD clamp_count(std::size_t size) { return static_cast<DWORD>(std::min(size, max_write)); }

// Console output goes out through a buffer of this many UTF-16 units.
constexpr std::size_t console_write_units = 4096;

constexpr unsigned long line_input_modes = ENABLE_LINE_INPUT | ENABLE_PROCESSED_INPUT | ENABLE_ECHO_INPUT;

IoError nothing_written() { return {IoError::Kind::nothing_written, 0, nullptr}; }

const WindowsCalls system_calls = {
    .read_console = [](Handle console, char16_t* buffer, unsigned long size, unsigned long* read) -> int {
      SetLastError(ERROR_SUCCESS);
      return ReadConsoleW(console, reinterpret_cast<wchar_t*>(buffer), size, read, nullptr);
    },
    .read_file = [](Handle file, void* buffer, unsigned long size, unsigned long* read) -> int {
      return ReadFile(file, buffer, size, read, nullptr);
    },
    .write_console = [](Handle console, const char16_t* text, unsigned long size,
                        unsigned long* written) -> int {
      return WriteConsoleW(console, reinterpret_cast<const wchar_t*>(text), size, written, nullptr);
    },
    .write_file = [](Handle file, const void* bytes, unsigned long size, unsigned long* written) -> int {
      return WriteFile(file, bytes, size, written, nullptr);
    },
    .get_console_mode = [](Handle console, unsigned long* mode) -> int {
      return GetConsoleMode(console, mode);
    },
    .set_console_mode = [](Handle console, unsigned long mode) -> int {
      return SetConsoleMode(console, mode);
    },
    .console_output_code_page = []() -> unsigned { return GetConsoleOutputCP(); },
    .file_type = [](Handle file) -> unsigned long { return GetFileType(file); },
    .peek_pipe = [](Handle pipe) -> int {
      return PeekNamedPipe(pipe, nullptr, 0, nullptr, nullptr, nullptr);
    },
    .last_error = []() -> WindowsError { return GetLastError(); },
    .sleep = [](unsigned long milliseconds) { Sleep(milliseconds); },
};

}  // namespace

const WindowsCalls& windows_system_calls() { return system_calls; }

IoError windows_error(WindowsError code) {
  return {IoError::Kind::system, static_cast<long>(code), describe_windows_error};
}

std::size_t describe_windows_error(long code, std::span<char> room) {
  std::array<wchar_t, 512> message{};
  DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                static_cast<DWORD>(code), 0, message.data(),
                                static_cast<DWORD>(message.size()), nullptr);
  while (length > 0 && (message[length - 1] == L'\n' || message[length - 1] == L'\r')) {
    --length;
  }
  std::array<char, Utf16ToUtf8::max_bytes(message.size())> text;
  Utf16ToUtf8 converter;
  const std::size_t size = converter.convert(
      std::u16string_view(reinterpret_cast<const char16_t*>(message.data()), length), text.data());
  return std::string_view(text.data(), size).copy(room.data(), room.size());
}

bool is_missing_handle(Handle handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

bool is_console_input(Handle handle, const WindowsCalls& calls) {
  unsigned long mode = 0;
  return !is_missing_handle(handle) && calls.get_console_mode(handle, &mode) != 0;
}

// A console handle is a character device (GetFileType: FILE_TYPE_CHAR), and
// GetConsoleMode accepts it when it has read access ("The handle must have
// the GENERIC_READ access right", GetConsoleMode's documentation). A console
// handle opened for writing only (CONOUT$ with GENERIC_WRITE, as
// `cmd /c "ad-inverse.exe > CON"` passes it) makes GetConsoleMode fail with
// ERROR_ACCESS_DENIED, while the other character devices, NUL among them,
// make it fail with ERROR_INVALID_HANDLE (observed on Windows 10 and 11,
// rust-lang/rust#153219). Wine 8 answers ERROR_INVALID_HANDLE for both (seen
// here), so that answer leaves a character device a maybe: the first write
// tries WriteConsoleW, which "fails if it is used with a standard handle that
// is redirected" (WriteConsole's documentation) with ERROR_INVALID_HANDLE,
// before anything is written; then the bytes go to WriteFile.
ConsoleOutput console_output_evidence(Handle handle, const WindowsCalls& calls) {
  if (is_missing_handle(handle) || calls.file_type(handle) != file_type_char) {
    return ConsoleOutput::no;
  }
  unsigned long mode = 0;
  if (calls.get_console_mode(handle, &mode) != 0 || calls.last_error() == ERROR_ACCESS_DENIED) {
    return ConsoleOutput::yes;
  }
  return ConsoleOutput::maybe;
}

ByteSource::Block HandleByteSource::read(std::span<char> buffer) {
  if (is_missing_handle(handle_)) {
    return {Status::end_of_input, 0, {}};
  }
  for (;;) {
    unsigned long n = 0;
    if (!calls_.read_file(handle_, buffer.data(), clamp_count(buffer.size()), &n)) {
      const WindowsError code = calls_.last_error();
      if (code == ERROR_NO_DATA && calls_.file_type(handle_) == file_type_pipe) {
        // A non-blocking pipe with nothing in it yet ("Blocking and
        // Nonblocking Pipe Operations"); its end is a broken pipe.
        backoff_.wait(calls_);
        continue;
      }
      if (code == ERROR_BROKEN_PIPE || code == ERROR_PIPE_NOT_CONNECTED || code == ERROR_HANDLE_EOF ||
          code == ERROR_INVALID_HANDLE) {
        return {Status::end_of_input, 0, {}};
      }
      return {Status::failed, 0, windows_error(code)};
    }
    if (n > 0) {
      backoff_.reset();
      return {Status::data, n, {}};
    }
    // Zero bytes: the end of a file; on a pipe, a writer that wrote nothing,
    // unless the writer has gone. Such a writer is waited for like any other.
    if (calls_.file_type(handle_) != file_type_pipe || !calls_.peek_pipe(handle_)) {
      return {Status::end_of_input, 0, {}};
    }
    backoff_.wait(calls_);
  }
}

ByteSource::Block ConsoleByteSource::read(std::span<char> buffer) {
  if (unread_.empty()) {
    if (const Block block = fill(); block.status != Status::data) {
      return block;
    }
  }
  const std::size_t n = std::min(buffer.size(), unread_.size());
  std::copy_n(unread_.data(), n, buffer.data());
  unread_.remove_prefix(n);
  return {Status::data, n, {}};
}

ByteSource::Block ConsoleByteSource::fill() {
  while (!at_end_) {
    unsigned long n = 0;
    if (!calls_.read_console(handle_, wide_.data(), request_, &n)) {
      const WindowsError code = calls_.last_error();
      if (code == ERROR_NOT_ENOUGH_MEMORY && request_ > smallest_read_size) {
        request_ /= 2;  // an older console's heap is smaller
        continue;
      }
      return {Status::failed, 0, windows_error(code)};
    }
    if (n == 0) {
      if (calls_.last_error() == ERROR_OPERATION_ABORTED) {
        continue;  // Ctrl+C: the system's handler is ending the process
      }
      at_end_ = true;
      unread_ = std::string_view(bytes_.data(), converter_.finish(bytes_.data()));
    } else {
      // A lone high surrogate converts to nothing yet: read on.
      unread_ = std::string_view(bytes_.data(),
                                 converter_.convert(std::u16string_view(wide_.data(), n), bytes_.data()));
    }
    if (!unread_.empty()) {
      return {Status::data, unread_.size(), {}};
    }
  }
  return {Status::end_of_input, 0, {}};
}

bool HandleByteSink::write(std::string_view bytes, IoError& error) {
  if (is_missing_handle(handle_)) {
    return true;
  }
  if (console_ != ConsoleOutput::no && calls_.console_output_code_page() != CP_UTF8) {
    return write_console(bytes, error);
  }
  return write_file(bytes, error);
}

bool HandleByteSink::write_console(std::string_view bytes, IoError& error) {
  const std::string_view all = bytes;
  std::array<char16_t, console_write_units> wide;
  while (!bytes.empty()) {
    const std::string_view piece = whole_characters(bytes, wide.size());
    bytes.remove_prefix(piece.size());
    switch (write_console_units(std::u16string_view(wide.data(), utf8_to_utf16(piece, wide.data())), error)) {
      case ConsoleWrite::written:
        break;
      case ConsoleWrite::no_console:
        return write_file(all, error);  // not a console after all: nothing was written
      case ConsoleWrite::failed:
        return false;
    }
  }
  return true;
}

HandleByteSink::ConsoleWrite HandleByteSink::write_console_units(std::u16string_view units, IoError& error) {
  while (!units.empty()) {
    unsigned long n = 0;
    if (!calls_.write_console(handle_, units.data(), clamp_count(units.size()), &n)) {
      const WindowsError code = calls_.last_error();
      if (console_ == ConsoleOutput::maybe && code == ERROR_INVALID_HANDLE) {
        console_ = ConsoleOutput::no;
        return ConsoleWrite::no_console;
      }
      error = windows_error(code);
      return ConsoleWrite::failed;
    }
    console_ = ConsoleOutput::yes;
    if (n == 0) {
      error = nothing_written();
      return ConsoleWrite::failed;
    }
    units.remove_prefix(std::min<std::size_t>(n, units.size()));
  }
  return ConsoleWrite::written;
}

bool HandleByteSink::write_file(std::string_view bytes, IoError& error) {
  PipeBackoff backoff;
  // On a non-blocking pipe Windows takes as much as the pipe has room for,
  // Wine all or nothing: after a write that took nothing the next one asks
  // for half as much, so that either takes what fits.
  std::size_t request = max_write;
  while (!bytes.empty()) {
    unsigned long n = 0;
    if (!calls_.write_file(handle_, bytes.data(), clamp_count(std::min(bytes.size(), request)), &n)) {
      const WindowsError code = calls_.last_error();
      if (code == ERROR_INVALID_HANDLE) {
        return true;  // no stream behind the handle: dropped, as for a missing one
      }
      error = windows_error(code);
      return false;
    }
    if (n == 0) {
      if (!pipe_) {
        error = nothing_written();
        return false;
      }
      backoff.wait(calls_);  // a full non-blocking pipe: its reader has not read yet
      request = std::max<std::size_t>(1, std::min(bytes.size(), request) / 2);
      continue;
    }
    backoff.reset();
    request = max_write;
    bytes.remove_prefix(std::min<std::size_t>(n, bytes.size()));
  }
  return true;
}

ConsoleInputMode::ConsoleInputMode(Handle handle, const WindowsCalls& calls)
    : handle_(handle), calls_(calls) {
  if (is_missing_handle(handle) || calls.get_console_mode(handle, &previous_) == 0) {
    return;  // not a console
  }
  if ((previous_ & line_input_modes) != line_input_modes) {
    changed_ = calls.set_console_mode(handle, previous_ | line_input_modes) != 0;
  }
}

ConsoleInputMode::~ConsoleInputMode() {
  if (changed_) {
    calls_.set_console_mode(handle_, previous_);
  }
}

}  // namespace ad
