/*
 * Connects Windows handles to the program's byte and line streams, with system error codes turned
 * into IoError by windows_error(). HandleByteSource passes on what ReadFile delivers,
 * ConsoleLineSource gathers UTF-16 in pending_ and converts it one line at a time, and
 * HandleByteSink picks UTF-16 or raw bytes anew at each write. Each failure path takes
 * GetLastError() directly after the failed call, before another system call can replace the code.
 */
#include "main/windows_streams.h"

#include <algorithm>

namespace ad {
namespace {

constexpr wchar_t ctrl_z = L'\x1A';
constexpr DWORD console_read_size = 4096;
// WriteFile and WriteConsoleW take a DWORD count; stay well below it.
constexpr std::size_t max_write = 1u << 30;

// A plain cast would turn a size of 2^32 into 0. A clamped count means a partial transfer, which
// the loops in write() carry on from.
DWORD clamp_count(std::size_t size) { return static_cast<DWORD>(std::min(size, max_write)); }

}  // namespace

IoError windows_error(DWORD code) {
  wchar_t* message = nullptr;
  // With ALLOCATE_BUFFER the system stores a pointer to its own buffer in message, hence the cast
  // and the LocalFree below. On failure message stays null and length 0, which ends as "Unknown
  // error".
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
  std::wstring text(message != nullptr ? message : L"", length);
  LocalFree(message);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r')) {
    text.pop_back();
  }
  std::string description = utf16_to_utf8(text).value_or(std::string());
  if (description.empty()) {
    description = "Unknown error";
  }
  return {static_cast<long>(code), std::move(description)};
}

std::optional<std::string> utf16_to_utf8(std::wstring_view text) {
  // The conversion call reports failure for a length of 0, so empty text would otherwise come back
  // as invalid.
  if (text.empty()) {
    return std::string();
  }
  const int wide_size = static_cast<int>(text.size());
  // The first call measures and the second fills. WC_ERR_INVALID_CHARS makes an unpaired surrogate
  // fail here instead of being replaced.
  const int size = WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wide_size, nullptr, 0,
                                       nullptr, nullptr);
  if (size <= 0) {
    return std::nullopt;
  }
  std::string result(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, text.data(), wide_size, result.data(), size, nullptr,
                      nullptr);
  return result;
}

std::wstring utf8_to_utf16(std::string_view text) {
  if (text.empty()) {
    return std::wstring();
  }
  const int narrow_size = static_cast<int>(text.size());
  const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), narrow_size, nullptr, 0);
  std::wstring result(static_cast<std::size_t>(std::max(size, 0)), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), narrow_size, result.data(), size);
  return result;
}

bool is_missing_handle(HANDLE handle) { return handle == nullptr || handle == INVALID_HANDLE_VALUE; }

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  // GetConsoleMode fails for files and pipes, so its success is the test.
  return !is_missing_handle(handle) && GetConsoleMode(handle, &mode) != 0;
}

ByteSource::Block HandleByteSource::read(std::span<char> buffer) {
  if (is_missing_handle(handle_)) {
    return {Status::end_of_input, 0, {}};
  }
  DWORD n = 0;
  if (!ReadFile(handle_, buffer.data(), clamp_count(buffer.size()), &n, nullptr)) {
    const DWORD code = GetLastError();
    // A broken pipe is how ReadFile reports that the writer has closed its end.
    if (code == ERROR_BROKEN_PIPE || code == ERROR_HANDLE_EOF || code == ERROR_INVALID_HANDLE) {
      return {Status::end_of_input, 0, {}};
    }
    return {Status::failed, 0, windows_error(code)};
  }
  // Zero bytes count as the end, so buffer must not be empty.
  if (n == 0) {
    return {Status::end_of_input, 0, {}};
  }
  return {Status::data, n, {}};
}

LineSource::Result ConsoleLineSource::read_line(std::string& line) {
  line.clear();
  // One read may bring several lines; those left in pending_ are handed on before the console is
  // read again.
  std::size_t feed = pending_.find(L'\n');
  while (feed == std::wstring::npos) {
    wchar_t buffer[console_read_size];
    DWORD n = 0;
    if (!ReadConsoleW(handle_, buffer, console_read_size, &n, nullptr)) {
      return {Status::failed, windows_error(GetLastError())};
    }
    if (n == 0) {
      if (pending_.empty()) {
        return {Status::end_of_input, {}};
      }
      // Input ended without a line feed: what is left becomes the last line.
      feed = pending_.size();
      break;
    }
    pending_.append(buffer, n);
    feed = pending_.find(L'\n');
  }
  const std::wstring wide = pending_.substr(0, feed);
  // Drops the line feed too, but not the carriage return before it, which stays in the line. Being
  // done before the checks below, it lets the next call start at the following line whatever they
  // return.
  pending_.erase(0, std::min(feed + 1, pending_.size()));

  if (!wide.empty() && wide.front() == ctrl_z) {
    return {Status::line, {}};  // end of input for this read only
  }
  std::optional<std::string> text = utf16_to_utf8(wide);
  if (!text) {
    return {Status::invalid_text, {}};
  }
  line = std::move(*text);
  return {Status::line, {}};
}

bool HandleByteSink::write(std::string_view bytes, IoError& error) {
  if (is_missing_handle(handle_)) {
    return true;
  }
  // Each write is converted by itself, so bytes must hold whole characters here: one split across
  // two writes would not join up.
  if (console_ && GetConsoleOutputCP() != CP_UTF8) {
    const std::wstring wide = utf8_to_utf16(bytes);
    std::wstring_view rest = wide;
    while (!rest.empty()) {
      DWORD n = 0;
      if (!WriteConsoleW(handle_, rest.data(), clamp_count(rest.size()), &n, nullptr)) {
        error = windows_error(GetLastError());
        return false;
      }
      // A call may take fewer units than offered; the loop offers the rest again.
      rest.remove_prefix(std::min<std::size_t>(n, rest.size()));
    }
    return true;
  }
  while (!bytes.empty()) {
    DWORD n = 0;
    if (!WriteFile(handle_, bytes.data(), clamp_count(bytes.size()), &n, nullptr)) {
      const DWORD code = GetLastError();
      if (code == ERROR_INVALID_HANDLE) {
        return true;  // no stream behind the handle: dropped, as for a missing one
      }
      error = windows_error(code);
      return false;
    }
    bytes.remove_prefix(std::min<std::size_t>(n, bytes.size()));
  }
  return true;
}

}  // namespace ad
