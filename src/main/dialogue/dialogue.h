// The dialogue with the user: each input line's answer, as a value, handed
// to the writers that turn it into bytes (answer_writer.h): the console's
// text (console_text.h), and on a page the answer column and the CSV too.
//
// The dialogue itself never waits for input: it is handed each line as it
// comes. The console's loop (run_dialogue) reads lines from standard input
// and hands them over one by one; a page (src/main/page) hands over the
// lines of what the user typed, pasted or opened, in pieces, as they arrive.
// Both drive the same code, and so write the same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_writer.h"
#include "main/lines/line_reader.h"
#include "main/lines/line_scanner.h"
#include "main/streams/streams.h"

namespace ad {

// Standard output and standard error, told apart by their types, so that a
// call cannot swap them: run_dialogue(input, StandardOutput{out},
// StandardError{err}, id).
struct StandardOutput {
  ByteSink& sink;
};
struct StandardError {
  ByteSink& sink;
};

class Dialogue {
 public:
  // The writers, in the order they write; they outlive the dialogue.
  explicit Dialogue(std::span<AnswerWriter* const> writers) : writers_(writers) {}
  // More of the current line as given, without its line end.
  void given(std::string_view piece);
  // Answers the line that has ended, hands the answer to every writer and
  // returns it.
  Answer answer(const ScannedLine& line);
  // The line that has ended was a table's header.
  void named();

 private:
  std::span<AnswerWriter* const> writers_;
  AnswerTextRoom x_room_;  // the x's text, while its writers write it
};

// Runs the console program on the given streams and returns its exit
// status: 0 when the loop ends (a quit word or end of input), 101 after a
// fatal stop, whose report goes to error together with thread_id. Nothing
// escapes it: any other failure (memory running out, say) is a fatal stop
// too.
int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id);

}  // namespace ad
