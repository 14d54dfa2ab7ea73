// In-memory streams for the tests: a byte source that serves a script of
// blocks and failures, and a sink that records every write and can fail.
#pragma once

#include <algorithm>
#include <climits>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "main/streams/streams.h"

namespace ad::testing {

// The errors the tests inject, described as glibc describes them whatever
// the platform, into the room given (as much as fits).
inline std::string_view test_error_text(long code) {
  switch (code) {
    case 5:
      return "Input/output error";
    case 21:
      return "Is a directory";
    case 28:
      return "No space left on device";
    case 32:
      return "Broken pipe";
    default:
      return "";
  }
}
inline std::size_t describe_test_error(long code, std::span<char> room) {
  return test_error_text(code).copy(room.data(), room.size());
}
inline IoError test_error(long code) { return {IoError::Kind::system, code, describe_test_error}; }
inline IoError broken_pipe() { return test_error(32); }
inline IoError io_failure() { return test_error(5); }

// Serves the given steps in order, each text in blocks of at most
// block_limit bytes; then end of input on every read.
class ScriptedSource final : public ByteSource {
 public:
  explicit ScriptedSource(std::string text = {}, std::size_t block_limit = SIZE_MAX)
      : block_limit_(block_limit) {
    then(std::move(text));
  }
  ScriptedSource& then(std::string text) {
    if (!text.empty()) {
      steps_.push_back({std::move(text), std::nullopt, 0});
    }
    return *this;
  }
  ScriptedSource& then_fail(IoError error) {
    steps_.push_back({{}, std::move(error), 0});
    return *this;
  }

  Block read(std::span<char> buffer) override {
    ++reads;
    if (steps_.empty()) {
      return {Status::end_of_input, 0, {}};
    }
    Step& step = steps_.front();
    if (step.error) {
      Block failed{Status::failed, 0, *step.error};
      steps_.pop_front();
      return failed;
    }
    // Read on from where the last read ended (erasing what was read would
    // copy the rest of a long text at every small read).
    const std::size_t n = std::min({buffer.size(), step.text.size() - step.taken, block_limit_});
    std::copy_n(step.text.data() + step.taken, n, buffer.data());
    step.taken += n;
    if (step.taken == step.text.size()) {
      steps_.pop_front();
    }
    return {Status::data, n, {}};
  }

  int reads = 0;

 private:
  struct Step {
    std::string text;
    std::optional<IoError> error;
    std::size_t taken = 0;  // bytes of text already read
  };
  std::deque<Step> steps_;
  std::size_t block_limit_;
};

// Records what is written. With fail_from set, that write (counted from 0)
// and every later one fail with `failure`: fail_count of them, and then
// writes succeed again.
class RecordingSink final : public ByteSink {
 public:
  bool write(std::string_view bytes, IoError& error) override {
    ++attempts;
    if (fail_from && attempts > *fail_from && attempts - *fail_from <= fail_count) {
      error = failure;
      return false;
    }
    writes.emplace_back(bytes);
    text.append(bytes);
    return true;
  }

  std::optional<int> fail_from;
  int fail_count = INT_MAX;
  IoError failure = broken_pipe();
  int attempts = 0;
  std::vector<std::string> writes;
  std::string text;
};

}  // namespace ad::testing
