/*
 * Turns the results of read, write and poll into blocks or a success flag, looping until there is
 * an outcome to report. After a failed call both methods test errno in the same order:
 * interruption, not ready, bad descriptor, then any other error. Nothing carries over from one
 * call to the next.
 */
#include "main/posix_streams.h"

#include <cerrno>
#include <system_error>

namespace ad {
namespace {

// Blocks until fd is ready for events; false (with errno set) if poll fails.
bool wait_for(const PosixCalls& calls, int fd, short events) {
  pollfd entry{fd, events, 0};
  for (;;) {
    // The timeout of -1 waits without limit. A hang-up or error on fd also counts as ready, so the
    // repeated read or write reports it.
    if (calls.poll(&entry, 1, -1) >= 0) {
      return true;
    }
    if (errno != EINTR) {
      return false;
    }
  }
}

bool would_block(int code) { return code == EAGAIN || code == EWOULDBLOCK; }

}  // namespace

IoError posix_error(int code) { return {code, std::system_category().message(code)}; }

ByteSource::Block FdByteSource::read(std::span<char> buffer) {
  for (;;) {
    const ssize_t n = calls_.read(fd_, buffer.data(), buffer.size());
    if (n > 0) {
      return {Status::data, static_cast<std::size_t>(n), {}};
    }
    if (n == 0) {
      return {Status::end_of_input, 0, {}};
    }
    const int code = errno;
    if (code == EINTR) {
      continue;
    }
    if (would_block(code) && wait_for(calls_, fd_, POLLIN)) {
      continue;
    }
    if (code == EBADF) {
      return {Status::end_of_input, 0, {}};
    }
    // If the wait failed, errno now holds poll's error: EAGAIN followed by a poll failing with
    // ENOMEM reports ENOMEM.
    return {Status::failed, 0, posix_error(would_block(code) ? errno : code)};
  }
}

bool FdByteSink::write(std::string_view bytes, IoError& error) {
  while (!bytes.empty()) {
    const ssize_t n = calls_.write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      // When 4 of 10 bytes are taken, the next round offers the remaining 6.
      bytes.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n == 0) {
      error = {0, "failed to write whole buffer"};
      return false;
    }
    const int code = errno;
    if (code == EINTR) {
      continue;
    }
    if (would_block(code) && wait_for(calls_, fd_, POLLOUT)) {
      continue;
    }
    if (code == EBADF) {
      return true;
    }
    error = posix_error(would_block(code) ? errno : code);
    return false;
  }
  return true;
}

}  // namespace ad
