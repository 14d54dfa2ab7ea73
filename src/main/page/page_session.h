// The dialogue for a page in a browser, where nothing may wait for input:
// the page hands over what the user typed, pasted or opened as it comes, in
// pieces of any size, and gets back what the console would have written,
// each line echoed after its prompt as a terminal shows it (without the CR
// of a CR LF line), and whatever else the writers it was given make of the
// answers (the answer column, the CSV).
//
// Only bounded state lives between pieces: a line of any length is answered
// in constant memory, its echo sent on as it comes.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "main/dialogue/answer_writer.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_scanner.h"
#include "main/page/page_dialogue.h"
#include "portability/portability.h"

namespace ad {

class PageSession {
 public:
  enum class State : unsigned char {
    awaiting_input,  // a line may come
    ended,           // a quit word ended the dialogue
    stopped,         // a fatal stop ended it; its report is on error
  };
  // A file's first bytes may be a byte-order mark, which is dropped (as the
  // README's recipe drops it) when the session is told to.
  enum class ByteOrderMark : unsigned char { kept, dropped };
  // What the session begins with: the console's opening (title, self-test,
  // loop header, first prompt), or nothing, for a run of lines shown on
  // their own.
  enum class Opening : unsigned char { start_up, none };
  // A quit word typed ends the dialogue, as at the console; in a paste or a
  // file, a column of data, it is a line that is not a number.
  enum class QuitWord : unsigned char { ends, is_data };

  // The console's text goes to output; `answers` are the other writers, in
  // the order they write, and outlive the session. A browser has no thread
  // ids: a report names thread 0.
  PageSession(StandardOutput output, StandardError error, std::span<AnswerWriter* const> answers,
              ByteOrderMark mark = ByteOrderMark::kept, QuitWord quit = QuitWord::ends);
  // Writes the opening.
  State start(Opening opening = Opening::start_up);
  // Takes bytes from the front of `input`: a line, up to and including its
  // line feed, which is echoed and answered; or, where no line feed comes,
  // all of `input`, echoed, as the front of a line that goes on in the next
  // piece. Returns how many bytes it took: all of them once a quit word or
  // a fatal stop has ended the dialogue (taken and dropped).
  std::size_t take(std::string_view input);
  // The end of the input: a line not yet ended is answered, as the console
  // answers a last line without a line feed.
  State finish();
  State state() const { return state_; }
  // Lines answered, a quit word's included.
  std::size_t lines_answered() const { return lines_; }

 private:
  std::size_t take_line(std::string_view input);
  std::string_view skip_byte_order_mark(std::string_view input);
  void take_held_mark();
  void give(std::string_view piece, bool ends_line);
  void answer(ScannedLine line);
  void run(auto step, SourceLocation where = SourceLocation::current());

  PageDialogue page_;
  LineScanner scanner_;
  State state_ = State::awaiting_input;
  std::size_t lines_ = 0;
  QuitWord quit_;
  std::size_t mark_matched_;  // bytes of a byte-order mark seen; its size when there is none to look for
  bool held_cr_ = false;      // a piece ended in a CR, which a line feed may follow
};

}  // namespace ad
