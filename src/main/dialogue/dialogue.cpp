#include "main/dialogue/dialogue.h"

#include <array>

#include "main/dialogue/console_text.h"
#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/fatal_stop_guard.h"
#include "main/dialogue/line_buffered_output.h"
#include "main/dialogue/texts.h"

namespace ad {

void Dialogue::given(std::string_view piece) {
  for (AnswerWriter* writer : writers_) {
    writer->given(piece);
  }
}

Answer Dialogue::answer(const ScannedLine& line) {
  const Answer answer = answer_to(line, x_room_);
  for (AnswerWriter* writer : writers_) {
    writer->answered(answer);
  }
  return answer;
}

void Dialogue::named() {
  for (AnswerWriter* writer : writers_) {
    writer->named();
  }
}

namespace {

// Reads the next line; a failed read is a fatal stop located at the caller.
LineReader::Result read_line_or_stop(LineReader& input, SourceLocation where = SourceLocation::current()) {
  LineReader::Result result = input.read_line();
  if (result.status == LineReader::Status::failed) {
    raise_fatal_stop(
        FatalStop(FatalStop::Operation::reading, texts::standard_input_name, input.error(), where));
  }
  return result;
}

// The console's loop: each line of standard input, as it is read, answered
// in the console's text, until a quit word or the end of input.
void run_console(LineReader& input, ConsoleText& console) {
  const std::array<AnswerWriter*, 1> writers = {&console};
  Dialogue dialogue(writers);
  console.start();
  for (;;) {
    const LineReader::Result result = read_line_or_stop(input);
    if (result.status == LineReader::Status::end_of_input ||
        dialogue.answer(result.line).kind == Answer::Kind::quit) {
      return;
    }
  }
}

}  // namespace

int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id) {
  LineBufferedOutput out(output.sink);
  FatalStopGuard guard(out, error.sink, thread_id);
  ConsoleText console(out, ConsoleText::Echo::none);
  const int status = guard.run([&] { run_console(input, console); });
  out.flush_ignoring_errors();
  return status;
}

}  // namespace ad
