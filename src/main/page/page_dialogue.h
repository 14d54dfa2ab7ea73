// What each of a page's sessions (of lines, of a table) holds: standard
// output, line-buffered; the guard that turns a failure into its report;
// the console's text, each line echoed after its prompt; and the dialogue
// that hands each answer to it and to the writers the session was given.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "main/dialogue/answer_writer.h"
#include "main/dialogue/console_text.h"
#include "main/dialogue/dialogue.h"
#include "main/dialogue/fatal_stop_guard.h"
#include "main/dialogue/line_buffered_output.h"
#include "portability/portability.h"

namespace ad {

class PageDialogue {
 public:
  // `answers` are the writers besides the console's text, in the order they
  // write; they outlive it. A browser has no thread ids: a report names
  // thread 0.
  PageDialogue(StandardOutput output, StandardError error, std::span<AnswerWriter* const> answers);
  PageDialogue(const PageDialogue&) = delete;
  PageDialogue& operator=(const PageDialogue&) = delete;

  // Runs a step of the dialogue; returns false when a failure ended it,
  // reported (located at the caller, where it is not a stream's).
  bool run(auto step, SourceLocation where = SourceLocation::current()) {
    return guard_.run(step, where) == 0;
  }

  LineBufferedOutput& out() { return out_; }
  ConsoleText& console() { return console_; }
  Dialogue& dialogue() { return dialogue_; }

 private:
  LineBufferedOutput out_;
  FatalStopGuard guard_;
  ConsoleText console_;
  std::vector<AnswerWriter*> writers_;  // the console's text, then the answers'
  Dialogue dialogue_;
};

}  // namespace ad
