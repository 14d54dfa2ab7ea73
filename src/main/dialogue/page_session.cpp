/*
 * Answers the complete lines of each input chunk under the guard, which turns a failure into the
 * stopped state. The caller learns how many bytes were taken and must offer the unfinished rest
 * again with more input.
 */
#include "main/dialogue/page_session.h"

#include <optional>

namespace ad {

PageSession::PageSession(StandardOutput output, StandardError error)
    : out_(output.sink), guard_(out_, error.sink, 0), dialogue_(out_) {}

PageSession::State PageSession::start() {
  if (guard_.run([&] { dialogue_.start(); }) != 0) {
    state_ = State::stopped;
  }
  return state_;
}

std::size_t PageSession::take(std::string_view input) {
  const std::size_t last_feed = input.rfind('\n');
  if (last_feed == std::string_view::npos || state_ != State::awaiting_input) {
    // Without a line feed nothing is taken; once the session is over, everything is, and dropped.
    return state_ == State::awaiting_input ? 0 : input.size();
  }
  if (guard_.run([&] { answer_lines(input.substr(0, last_feed + 1)); }) != 0) {
    state_ = State::stopped;
  }
  return last_feed + 1;
}

// Each piece of `lines` ends in a line feed, so each scan gives a line.
void PageSession::answer_lines(std::string_view lines) {
  while (!lines.empty() && state_ == State::awaiting_input) {
    const std::string_view before = lines;
    const std::optional<ScannedLine> line = scanner_.scan(lines);
    // The scan moves the front of lines past one line, so the difference in size is that line's
    // length.
    out_.print(before.substr(0, before.size() - lines.size()));  // the echo, line feed included
    if (!dialogue_.answer(*line)) {
      state_ = State::ended;
    }
  }
}

}  // namespace ad
