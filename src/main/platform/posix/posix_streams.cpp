#include "main/platform/posix/posix_streams.h"

#include <cerrno>
#include <system_error>

namespace ad {
namespace {

// What a read or write that failed with errno `code` calls for.
enum class AfterFailure {
  retry,    // interrupted, or ready again after waiting
  missing,  // the descriptor is not open: no stream at all
  failed,   // a real failure; `code` holds its error
};

AfterFailure after_failure(const PosixCalls& calls, int fd, short events, int& code) {
  if (code == EINTR) {
    return AfterFailure::retry;
  }
  if (code == EAGAIN || code == EWOULDBLOCK) {  // a non-blocking descriptor: wait until it is ready
    pollfd entry{fd, events, 0};
    for (;;) {
      if (calls.poll(&entry, 1, -1) >= 0) {
        return AfterFailure::retry;
      }
      if (errno != EINTR) {
        code = errno;
        return AfterFailure::failed;
      }
    }
  }
  if (code == EBADF && calls.descriptor_flags(fd) == -1) {
    return AfterFailure::missing;  // EBADF from a descriptor open the wrong way round is a failure
  }
  return AfterFailure::failed;
}

}  // namespace

IoError posix_error(int code) { return {IoError::Kind::system, code, describe_posix_error}; }

std::string describe_posix_error(long code) { return std::system_category().message(static_cast<int>(code)); }

ByteSource::Block FdByteSource::read(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = calls_.read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      return {Status::data, static_cast<std::size_t>(n), {}};
    }
    if (n == 0) {
      return {Status::end_of_input, 0, {}};
    }
    int code = errno;
    switch (after_failure(calls_, fd_, POLLIN, code)) {
      case AfterFailure::retry:
        continue;
      case AfterFailure::missing:
        return {Status::end_of_input, 0, {}};
      case AfterFailure::failed:
        return {Status::failed, 0, posix_error(code)};
    }
  }
}

bool FdByteSink::write(std::string_view bytes, IoError& error) {
  while (!bytes.empty()) {
    const ssize_t n = calls_.write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      error = {IoError::Kind::nothing_written, 0, nullptr};
      return false;
    }
    int code = errno;
    switch (after_failure(calls_, fd_, POLLOUT, code)) {
      case AfterFailure::retry:
        break;
      case AfterFailure::missing:
        return true;
      case AfterFailure::failed:
        error = posix_error(code);
        return false;
    }
  }
  return true;
}

}  // namespace ad
