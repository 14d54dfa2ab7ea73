// The small stream interface the program is written against: sources and
// sinks of bytes, and the errors they report. The platform layers implement
// it on the process's real standard streams; the tests implement it in
// memory.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ad {

// An operating-system error. It holds the error's code only; the system's
// description is written when a report is written, by the platform's own
// `describe`, into the report's fixed room: reporting a failure never
// allocates.
struct IoError {
  enum class Kind : unsigned char {
    system,          // `code` is the system's error code
    nothing_written  // a write took no bytes and reported no error
  };
  Kind kind = Kind::system;
  long code = 0;
  // Writes the system's description of `code` (UTF-8, no line break) into
  // `room`, as much as fits, and returns its size: 0 when the system has
  // none. Never allocates.
  std::size_t (*describe)(long code, std::span<char> room) = nullptr;
};

// Raw bytes from standard input, a block at a time.
class ByteSource {
 public:
  enum class Status { data, end_of_input, failed };
  struct Block {
    Status status = Status::end_of_input;
    std::size_t size = 0;  // bytes stored, when status is data (never 0 then)
    IoError error;         // when status is failed
  };

  ByteSource() = default;
  ByteSource(const ByteSource&) = delete;
  ByteSource& operator=(const ByteSource&) = delete;
  virtual ~ByteSource() = default;
  // Reads at least one byte into buffer, or tells why none came. End of
  // input includes a missing standard input.
  virtual Block read(std::span<char> buffer) = 0;
};

// Standard output or standard error, unbuffered.
class ByteSink {
 public:
  ByteSink() = default;
  ByteSink(const ByteSink&) = delete;
  ByteSink& operator=(const ByteSink&) = delete;
  virtual ~ByteSink() = default;
  // Writes all of bytes. A stream that does not exist takes everything and
  // drops it; any other failure returns false and stores the error.
  virtual bool write(std::string_view bytes, IoError& error) = 0;
};

}  // namespace ad
