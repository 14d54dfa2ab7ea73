/*
 * Runs the session in order: headings, self-test, then a loop that prompts, reads a line and
 * prints its answer until a quit word or end of input. A failed read becomes a FatalStop, which
 * unwinds to run_dialogue. There it, like any other exception, turns into a report on the error
 * sink and a fatal status.
 */
#include "main/dialogue.h"

#include <exception>
#include <string>

#include "main/answer.h"
#include "main/fatal_stop.h"
#include "main/line_buffered_output.h"
#include "main/self_test.h"
#include "main/texts.h"

namespace ad {
namespace {

// Reads the next line; an operating-system error is a fatal stop located at
// the caller.
LineSource::Result read_line_or_stop(LineSource& input, SourceLocation where = SourceLocation::current()) {
  LineSource::Result result = input.read_line();
  if (result.status == LineSource::Status::failed) {
    throw FatalStop(failed_reading_text(input.error()), where);
  }
  return result;
}

void prompt_loop(LineSource& input, LineBufferedOutput& out) {
  AnswerText answer;
  for (;;) {
    // Flushed before the read can block, so the prompt is out while the user types.
    out.print_then_flush(texts::prompt);
    const LineSource::Result result = read_line_or_stop(input);
    if (result.status == LineSource::Status::end_of_input) {
      return;
    }
    switch (result.line.kind) {
      case ScannedLine::Kind::quit:
        return;
      case ScannedLine::Kind::not_a_number:
        out.print(texts::not_a_number_line);
        break;
      case ScannedLine::Kind::number:
        out.print(answer_line(result.line.value, answer));
        break;
    }
  }
}

void run_start_up_and_loop(LineSource& input, LineBufferedOutput& out) {
  out.print(texts::title_line);
  out.print(texts::rule_line);
  print_self_test(out);
  out.print("\n");
  out.print(texts::rule_line);
  out.print(texts::loop_header_line);
  prompt_loop(input, out);
}

// Building the report can throw; the fixed fallback text is then written instead. Write errors are
// dropped.
void report(const FatalStop& stop, ByteSink& error, std::uint64_t thread_id) noexcept {
  IoError ignored;
  try {
    error.write(fatal_stop_report(stop, thread_id), ignored);
  } catch (...) {
    error.write(fatal_stop_fallback_report, ignored);  // no memory even for the report
  }
}

}  // namespace

int run_dialogue(LineSource& input, ByteSink& output, ByteSink& error, std::uint64_t thread_id) {
  // Declared outside the try so that it outlives the unwinding and can still be flushed.
  LineBufferedOutput out(output);
  int status = 0;
  try {
    run_start_up_and_loop(input, out);
  } catch (const FatalStop& stop) {
    report(stop, error, thread_id);
    status = fatal_stop_status;
  } catch (...) {
    // The FatalStop argument is built before report is entered, so report's own handler cannot
    // catch a throw from it.
    try {
      report(FatalStop(unexpected_failure_text(std::current_exception()), SourceLocation::current()), error,
             thread_id);
    } catch (...) {
      IoError ignored;
      error.write(fatal_stop_fallback_report, ignored);
    }
    status = fatal_stop_status;
  }
  // Runs on both paths; status is already settled.
  out.flush_ignoring_errors();
  return status;
}

}  // namespace ad
