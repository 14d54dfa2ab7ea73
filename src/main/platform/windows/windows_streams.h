// Standard streams on Windows handles. A console is read as UTF-16 with
// ReadConsoleW and, unless its output code page is already UTF-8, written as
// UTF-16 with WriteConsoleW; everything else (files, pipes) carries the UTF-8
// bytes unchanged through ReadFile and WriteFile. No C runtime stream is
// involved, so nothing translates line feeds.
//
// The system calls are reached through WindowsCalls so that tests can inject
// what real Windows does and Wine does not show. This header does not bring
// in <windows.h>.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "main/streams/streams.h"
#include "main/unicode/utf16.h"

namespace ad {

using Handle = void*;                // a Windows HANDLE
using WindowsError = unsigned long;  // a Windows error code (DWORD)

struct WindowsCalls {
  // ReadConsoleW; the thread's last error is cleared first, so that a read
  // cut short by Ctrl+C is told from an error left over from before.
  int (*read_console)(Handle console, char16_t* buffer, unsigned long size, unsigned long* read);
  int (*read_file)(Handle file, void* buffer, unsigned long size, unsigned long* read);
  int (*write_console)(Handle console, const char16_t* text, unsigned long size, unsigned long* written);
  int (*write_file)(Handle file, const void* bytes, unsigned long size, unsigned long* written);
  int (*get_console_mode)(Handle console, unsigned long* mode);
  int (*set_console_mode)(Handle console, unsigned long mode);
  unsigned (*console_output_code_page)();
  // GetFileType: a FileType.
  unsigned long (*file_type)(Handle file);
  // PeekNamedPipe: fails once the pipe's writer has gone.
  int (*peek_pipe)(Handle pipe);
  WindowsError (*last_error)();
  // Sleep: the wait before trying a non-blocking pipe again.
  void (*sleep)(unsigned long milliseconds);
};

// What GetFileType says (FILE_TYPE_DISK, FILE_TYPE_CHAR, FILE_TYPE_PIPE or
// FILE_TYPE_UNKNOWN).
enum FileType : unsigned long {
  file_type_unknown = 0,
  file_type_disk = 1,
  file_type_char = 2,
  file_type_pipe = 3
};

// The waits between tries on a non-blocking pipe that has nothing to give or
// no room to take: short at first, then longer, never spinning a core.
class PipeBackoff {
 public:
  static constexpr unsigned long first_wait = 1;  // milliseconds
  static constexpr unsigned long longest_wait = 50;

  void wait(const WindowsCalls& calls) {
    calls.sleep(next_);
    next_ = next_ * 2 < longest_wait ? next_ * 2 : longest_wait;
  }
  void reset() { next_ = first_wait; }

 private:
  unsigned long next_ = first_wait;
};

// The real system calls.
const WindowsCalls& windows_system_calls();

// The error with Windows error code `code`.
IoError windows_error(WindowsError code);
// The system's description of a Windows error code, in UTF-8, without the
// trailing line break.
std::size_t describe_windows_error(long code, std::span<char> room);

// True for a handle that stands for no stream at all.
bool is_missing_handle(Handle handle);
// True when handle is a console input buffer.
bool is_console_input(Handle handle, const WindowsCalls& calls = windows_system_calls());
// Whether handle is a console screen buffer, also one opened for writing
// only: yes, no, or maybe (a character device that may be either; see
// console_output_evidence in the .cpp for the evidence).
enum class ConsoleOutput : unsigned char { no, yes, maybe };
ConsoleOutput console_output_evidence(Handle handle, const WindowsCalls& calls = windows_system_calls());

// Redirected standard input: raw bytes, no code-page conversion. End of
// file, a pipe whose writer has gone and a missing handle are end of input;
// a pipe read of zero bytes (the writer wrote nothing) is read again, and so
// is a non-blocking pipe (PIPE_NOWAIT, as MSYS2 and Cygwin leave them) that
// has nothing yet, after a wait.
class HandleByteSource final : public ByteSource {
 public:
  explicit HandleByteSource(Handle handle, const WindowsCalls& calls = windows_system_calls())
      : handle_(handle), calls_(calls) {}
  Block read(std::span<char> buffer) override;

 private:
  Handle handle_;
  const WindowsCalls& calls_;
  PipeBackoff backoff_;
};

// Console input, read as Unicode and handed out as UTF-8 bytes. A surrogate
// pair split between two reads joins up; an unpaired surrogate becomes a
// byte that is never UTF-8. A read that Ctrl+C cut short is made again, so
// that the system's default handler ends the process with its own status.
class ConsoleByteSource final : public ByteSource {
 public:
  // Characters asked for per read: the console drops what the user types
  // beyond the request, so ask for plenty.
  static constexpr unsigned long read_size = 64 * 1024;
  // Consoles whose heap cannot take such a request get smaller ones, down to this.
  static constexpr unsigned long smallest_read_size = 1024;

  explicit ConsoleByteSource(Handle handle, const WindowsCalls& calls = windows_system_calls())
      : handle_(handle), calls_(calls) {}
  Block read(std::span<char> buffer) override;

 private:
  // Reads and converts until there are bytes to hand out, or tells why not.
  Block fill();

  Handle handle_;
  const WindowsCalls& calls_;
  unsigned long request_ = read_size;
  bool at_end_ = false;
  std::array<char16_t, read_size> wide_;
  std::array<char, Utf16ToUtf8::max_bytes(read_size)> bytes_;
  std::string_view unread_;  // converted, not yet handed out; inside bytes_
  Utf16ToUtf8 converter_;
};

// Standard output or error. A missing or invalid handle takes everything
// and drops it. On a pipe, a write that takes less than it was given, or
// nothing (a non-blocking pipe that is full), is made again with the rest,
// after a wait; elsewhere a write that takes nothing is a failure.
class HandleByteSink final : public ByteSink {
 public:
  explicit HandleByteSink(Handle handle, const WindowsCalls& calls = windows_system_calls())
      : handle_(handle),
        calls_(calls),
        console_(console_output_evidence(handle, calls)),
        pipe_(!is_missing_handle(handle) && calls.file_type(handle) == file_type_pipe) {}
  bool write(std::string_view bytes, IoError& error) override;

 private:
  enum class ConsoleWrite : unsigned char {
    written,
    no_console,  // a maybe that Windows refused as no console, before writing anything
    failed,      // error holds why
  };
  bool write_console(std::string_view bytes, IoError& error);
  // Writes one converted piece with WriteConsoleW.
  ConsoleWrite write_console_units(std::u16string_view units, IoError& error);
  bool write_file(std::string_view bytes, IoError& error);

  Handle handle_;
  const WindowsCalls& calls_;
  ConsoleOutput console_;  // maybe until the first console write tells
  bool pipe_;
};

// While it lives, a console standard input has line input, processed input
// (Ctrl+C) and echo on, whatever mode the parent left it in; the mode it
// had is put back at the end.
class ConsoleInputMode {
 public:
  explicit ConsoleInputMode(Handle handle, const WindowsCalls& calls = windows_system_calls());
  ~ConsoleInputMode();
  ConsoleInputMode(const ConsoleInputMode&) = delete;
  ConsoleInputMode& operator=(const ConsoleInputMode&) = delete;

 private:
  Handle handle_;
  const WindowsCalls& calls_;
  bool changed_ = false;
  unsigned long previous_ = 0;
};

}  // namespace ad
