// Standard streams on POSIX file descriptors. The system calls are reached
// through PosixCalls so that tests can inject every failure.
#pragma once

#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include "main/streams.h"

namespace ad {

struct PosixCalls {
  ssize_t (*read)(int fd, void* buffer, size_t size) = ::read;
  ssize_t (*write)(int fd, const void* buffer, size_t size) = ::write;
  int (*poll)(pollfd* fds, nfds_t count, int timeout) = ::poll;
};

IoError posix_error(int code);

// Reads blocks from a descriptor. Interrupted reads are retried and a
// non-blocking descriptor is waited for; a closed descriptor (EBADF) is end
// of input, as is a read of 0 bytes.
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd, PosixCalls calls = {}) : fd_(fd), calls_(calls) {}
  Block read(std::span<char> buffer) override;

 private:
  int fd_;
  PosixCalls calls_;
};

// Writes to a descriptor: short writes are continued, interrupted writes
// retried and a non-blocking descriptor waited for. A closed descriptor
// (EBADF) silently takes everything.
class FdByteSink final : public ByteSink {
 public:
  explicit FdByteSink(int fd, PosixCalls calls = {}) : fd_(fd), calls_(calls) {}
  bool write(std::string_view bytes, IoError& error) override;

 private:
  int fd_;
  PosixCalls calls_;
};

}  // namespace ad
