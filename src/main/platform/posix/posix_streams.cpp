#include "main/platform/posix/posix_streams.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <string_view>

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

namespace {

// strerror_r comes in two forms: glibc's (with _GNU_SOURCE, which g++
// defines) returns the text; the XSI one (musl, the BSDs, macOS, WASI) fills
// the buffer and returns 0. The overload that takes its result reads either.
[[maybe_unused]] std::string_view strerror_text(const char* text, const char* /*buffer*/) {
  return text != nullptr ? text : "";
}
[[maybe_unused]] std::string_view strerror_text(int result, const char* buffer) {
  return result == 0 ? buffer : "";
}

}  // namespace

std::size_t describe_posix_error(long code, std::span<char> room) {
  std::array<char, 256> buffer{};
  const std::string_view text =
      strerror_text(strerror_r(static_cast<int>(code), buffer.data(), buffer.size()), buffer.data());
  return text.copy(room.data(), room.size());
}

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
