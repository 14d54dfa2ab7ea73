// Standard streams on POSIX file descriptors. The system calls are reached
// through PosixCalls so that tests can inject every failure.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>

#include "main/streams/streams.h"

namespace ad {

struct PosixCalls {
  ssize_t (*read)(int fd, void* buffer, size_t size) = ::read;
  ssize_t (*write)(int fd, const void* buffer, size_t size) = ::write;
  int (*poll)(pollfd* fds, nfds_t count, int timeout) = ::poll;
  // fcntl(fd, F_GETFD): fails only when fd is not an open descriptor.
  int (*descriptor_flags)(int fd) = [](int fd) { return ::fcntl(fd, F_GETFD); };
};

// The error with errno value `code`; its description is the C library's.
IoError posix_error(int code);
std::size_t describe_posix_error(long code, std::span<char> room);

// Reads blocks from a descriptor. Interrupted reads are retried and a
// non-blocking descriptor is waited for. A read of 0 bytes is end of input,
// and so is a descriptor that is not open at all; one open in the wrong
// direction (EBADF) is a failure.
class FdByteSource final : public ByteSource {
 public:
  explicit FdByteSource(int fd, PosixCalls calls = {}) : fd_(fd), calls_(calls) {}
  Block read(std::span<char> buffer) override;

 private:
  int fd_;
  PosixCalls calls_;
};

// Writes to a descriptor: short writes are continued, interrupted writes
// retried and a non-blocking descriptor waited for. A descriptor that is not
// open at all silently takes everything; a write of 0 bytes or one open in
// the wrong direction (EBADF) is a failure.
class FdByteSink final : public ByteSink {
 public:
  explicit FdByteSink(int fd, PosixCalls calls = {}) : fd_(fd), calls_(calls) {}
  bool write(std::string_view bytes, IoError& error) override;

 private:
  int fd_;
  PosixCalls calls_;
};

}  // namespace ad
