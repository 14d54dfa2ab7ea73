// The whole dialogue with the user: title, self-test, loop header, and the
// prompt loop that answers each line, written against the stream interface.
//
// The dialogue itself never waits for input: it is handed each line as it
// comes (Dialogue::answer). The console's loop (run_dialogue) reads lines
// from standard input and hands them over one by one; a page hands over the
// lines of what the user typed or pasted, as they arrive. Both drive the
// same code, and so write the same bytes.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/line_buffered_output.h"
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
  explicit Dialogue(LineBufferedOutput& out) : out_(out) {}
  // Prints the title, the self-test, the loop header and the first prompt,
  // which is flushed: the dialogue then waits for a line.
  void start();
  // Answers one input line and prompts again (flushed); returns false for
  // a quit word, which ends the dialogue with nothing printed.
  bool answer(const ScannedLine& line);
  // The answer line that the last call of answer printed (empty before the
  // first, and after a quit word); valid until the next call.
  std::string_view last_answer() const { return last_answer_; }

 private:
  void prompt();

  LineBufferedOutput& out_;
  AnswerText answer_room_;
  std::string_view last_answer_;
};

// Runs the console program on the given streams and returns its exit
// status: 0 when the loop ends (a quit word or end of input), 101 after a
// fatal stop, whose report goes to error together with thread_id. Nothing
// escapes it: any other failure (memory running out, say) is a fatal stop
// too.
int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id);

}  // namespace ad
