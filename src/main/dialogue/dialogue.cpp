#include "main/dialogue/dialogue.h"

#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/self_test.h"
#include "main/dialogue/texts.h"

namespace ad {

void Dialogue::start() {
  out_.print(texts::title_line);
  out_.print(texts::rule_line);
  print_self_test(out_);
  out_.print("\n");
  out_.print(texts::rule_line);
  out_.print(texts::loop_header_line);
  prompt();
}

bool Dialogue::answer(const ScannedLine& line) {
  switch (line.kind) {
    case ScannedLine::Kind::quit:
      last_answer_ = {};
      return false;
    case ScannedLine::Kind::not_a_number:
      last_answer_ = texts::not_a_number_line;
      break;
    case ScannedLine::Kind::number:
      last_answer_ = answer_line(line.value, answer_room_);
      break;
  }
  out_.print(last_answer_);
  prompt();
  return true;
}

void Dialogue::prompt() {
  out_.print(texts::prompt);
  out_.flush();
}

namespace {

// Reads the next line; a failed read is a fatal stop located at the caller.
LineReader::Result read_line_or_stop(LineReader& input, SourceLocation where = SourceLocation::current()) {
  LineReader::Result result = input.read_line();
  if (result.status == LineReader::Status::failed) {
    raise_fatal_stop(FatalStop(FatalStop::Operation::reading, input.error(), where));
  }
  return result;
}

// The console's loop: each line of standard input, as it is read, handed to
// the dialogue, until a quit word or the end of input.
void run_console(LineReader& input, Dialogue& dialogue) {
  dialogue.start();
  for (;;) {
    const LineReader::Result result = read_line_or_stop(input);
    if (result.status == LineReader::Status::end_of_input || !dialogue.answer(result.line)) {
      return;
    }
  }
}

}  // namespace

int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id) {
  LineBufferedOutput out(output.sink);
  FatalStopGuard guard(out, error.sink, thread_id);
  Dialogue dialogue(out);
  const int status = guard.run([&] { run_console(input, dialogue); });
  out.flush_ignoring_errors();
  return status;
}

}  // namespace ad
