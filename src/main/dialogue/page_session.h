// The dialogue for a page in a browser, where nothing may wait for input:
// the page hands over what the user typed or pasted as it comes, and gets
// back what the console would have written, each line echoed after its
// prompt as a terminal shows it.
#pragma once

#include <cstddef>
#include <string_view>

#include "main/dialogue/dialogue.h"
#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/line_buffered_output.h"
#include "main/lines/line_scanner.h"

namespace ad {

class PageSession {
 public:
  enum class State : unsigned char {
    awaiting_input,  // a prompt has been written
    ended,           // a quit word ended the dialogue
    stopped,         // a fatal stop ended it; its report is on error
  };

  // A browser has no thread ids: a report names thread 0.
  PageSession(StandardOutput output, StandardError error);
  // Writes the title, the self-test, the loop header and the first prompt.
  State start();
  // Takes the whole lines at the front of `input`, up to and including its
  // last line feed: each is echoed, then answered as the console answers
  // it, until a quit word ends the dialogue (the lines after it are taken
  // and dropped). Returns how many bytes it took; the bytes after the last
  // line feed, a line not yet ended, are the caller's to hand over again
  // when it ends.
  std::size_t take(std::string_view input);
  State state() const { return state_; }

 private:
  void answer_lines(std::string_view lines);

  LineBufferedOutput out_;
  FatalStopGuard guard_;
  Dialogue dialogue_;
  LineScanner scanner_;
  State state_ = State::awaiting_input;
};

}  // namespace ad
