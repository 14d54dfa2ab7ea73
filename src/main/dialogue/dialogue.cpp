#include "main/dialogue/dialogue.h"

#include <exception>

#include "main/dialogue/answer.h"
#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/line_buffered_output.h"
#include "main/dialogue/self_test.h"
#include "main/dialogue/texts.h"

namespace ad {
namespace {

// Reads the next line; a failed read is a fatal stop located at the caller.
LineReader::Result read_line_or_stop(LineReader& input, SourceLocation where = SourceLocation::current()) {
  LineReader::Result result = input.read_line();
  if (result.status == LineReader::Status::failed) {
    throw FatalStop(FatalStop::Operation::reading, input.error(), where);
  }
  return result;
}

void prompt_loop(LineReader& input, LineBufferedOutput& out) {
  AnswerText answer;
  for (;;) {
    out.print(texts::prompt);
    out.flush();
    const LineReader::Result result = read_line_or_stop(input);
    if (result.status == LineReader::Status::end_of_input) {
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

void run_start_up_and_loop(LineReader& input, LineBufferedOutput& out) {
  out.print(texts::title_line);
  out.print(texts::rule_line);
  print_self_test(out);
  out.print("\n");
  out.print(texts::rule_line);
  out.print(texts::loop_header_line);
  prompt_loop(input, out);
}

}  // namespace

int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id) {
  LineBufferedOutput out(output.sink);
  int status = 0;
  try {
    run_start_up_and_loop(input, out);
  } catch (const FatalStop& stop) {
    report_fatal_stop(stop, thread_id, error.sink);
    status = fatal_stop_status;
  } catch (const std::exception& failure) {
    report_unexpected_failure(failure.what(), SourceLocation::current(), thread_id, error.sink);
    status = fatal_stop_status;
  } catch (...) {
    report_unexpected_failure(nullptr, SourceLocation::current(), thread_id, error.sink);
    status = fatal_stop_status;
  }
  out.flush_ignoring_errors();
  return status;
}

}  // namespace ad
