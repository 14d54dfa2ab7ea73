#include "main/page/page_session.h"

#include <optional>

namespace ad {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

PageSession::PageSession(StandardOutput output, StandardError error, std::span<AnswerWriter* const> answers,
                         ByteOrderMark mark, QuitWord quit)
    : page_(output, error, answers),
      quit_(quit),
      mark_matched_(mark == ByteOrderMark::dropped ? 0 : byte_order_mark.size()) {}

// Runs a step of the dialogue; a failure in it stops the session, reported
// (located at the caller, where it is not a stream's).
void PageSession::run(auto step, SourceLocation where) {
  if (!page_.run(step, where)) {
    state_ = State::stopped;
  }
}

PageSession::State PageSession::start(Opening opening) {
  if (opening == Opening::start_up) {
    run([&] { page_.console().start(); });
  }
  return state_;
}

std::size_t PageSession::take(std::string_view input) {
  std::size_t taken = input.size();
  if (state_ == State::awaiting_input) {
    run([&] { taken = take_line(input); });
  }
  return state_ == State::awaiting_input ? taken : input.size();
}

PageSession::State PageSession::finish() {
  if (state_ != State::awaiting_input) {
    return state_;
  }
  run([&] {
    take_held_mark();
    held_cr_ = false;  // a CR that ends the input ends the line, as a CR LF's does
    if (scanner_.in_line()) {
      const ScannedLine line = scanner_.meaning();
      scanner_.reset();
      answer(line);
    }
  });
  return state_;
}

std::size_t PageSession::take_line(std::string_view input) {
  std::string_view rest = skip_byte_order_mark(input);
  const std::string_view piece = rest;
  const std::optional<ScannedLine> line = scanner_.scan(rest);
  give(piece.substr(0, piece.size() - rest.size()), line.has_value());
  if (line) {
    answer(*line);
  }
  return input.size() - rest.size();
}

// A mark may come in pieces too: its bytes are held until it is whole, and
// taken as the line's own when the bytes turn out to be something else.
std::string_view PageSession::skip_byte_order_mark(std::string_view input) {
  while (mark_matched_ < byte_order_mark.size() && !input.empty()) {
    if (input.front() != byte_order_mark[mark_matched_]) {
      take_held_mark();
      break;
    }
    ++mark_matched_;
    input.remove_prefix(1);
  }
  return input;
}

// The bytes held as the start of a mark that did not come whole (no line
// feed among them).
void PageSession::take_held_mark() {
  const std::string_view held = byte_order_mark.substr(0, mark_matched_);
  mark_matched_ = byte_order_mark.size();
  if (held.empty() || held == byte_order_mark) {
    return;
  }
  std::string_view scanned = held;
  scanner_.scan(scanned);
  give(held, false);
}

// A piece of a line, as given, to every writer: a CR just before the line
// feed is left out, as a terminal shows a CR LF line. A piece that does not
// end its line is sent on at once, never held whole.
void PageSession::give(std::string_view piece, bool ends_line) {
  if (ends_line) {
    piece.remove_suffix(1);  // the line feed
  }
  if (held_cr_) {
    held_cr_ = false;
    if (!(ends_line && piece.empty())) {
      page_.dialogue().given("\r");
    }
  }
  if (piece.ends_with('\r')) {
    piece.remove_suffix(1);
    held_cr_ = !ends_line;
  }
  page_.dialogue().given(piece);
  if (!ends_line) {
    page_.out().flush();
  }
}

// A quit word gets a row too, with no answer: every line has its row. Where
// it is data, it is a line that is not a number.
void PageSession::answer(ScannedLine line) {
  if (line.kind == ScannedLine::Kind::quit && quit_ == QuitWord::is_data) {
    line.kind = ScannedLine::Kind::not_a_number;
  }
  const Answer answer = page_.dialogue().answer(line);
  ++lines_;
  if (answer.kind == Answer::Kind::quit) {
    state_ = State::ended;
  }
}

}  // namespace ad
