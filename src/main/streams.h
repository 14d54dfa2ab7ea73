// The small stream interface the dialogue is written against. The platform
// layers implement it on the process's real standard streams; the tests
// implement it in memory.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "main/line_scanner.h"

namespace ad {

// An operating-system error: its code and the system's description of it.
struct IoError {
  long code = 0;
  std::string description;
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

  virtual ~ByteSource() = default;
  // Reads at least one byte into buffer, or tells why none came. End of
  // input includes a missing standard input.
  virtual Block read(std::span<char> buffer) = 0;
};

// Lines of input, each scanned for what it means.
class LineSource {
 public:
  enum class Status {
    line,          // a line was read
    end_of_input,  // no more lines will come
    failed,        // the operating system reported an error: see error()
  };
  struct Result {
    Status status = Status::end_of_input;
    ScannedLine line;  // when status is line
  };

  virtual ~LineSource() = default;
  virtual Result read_line() = 0;
  // Why the last read_line() failed.
  const IoError& error() const { return error_; }

 protected:
  Result failed(IoError error) {
    error_ = std::move(error);
    return {Status::failed, {}};
  }

 private:
  IoError error_;
};

// Standard output or standard error, unbuffered.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Writes all of bytes. A stream that does not exist takes everything and
  // drops it; any other failure returns false and stores the error.
  virtual bool write(std::string_view bytes, IoError& error) = 0;
};

}  // namespace ad
