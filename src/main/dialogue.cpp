#include "main/dialogue.h"

#include <source_location>
#include <string>

#include "main/answer.h"
#include "main/fatal_stop.h"
#include "main/line_buffered_output.h"
#include "main/self_test.h"
#include "main/white_space.h"

namespace ad {
namespace {

// Reads the next line; an operating-system error is a fatal stop located at
// the caller.
LineSource::Status read_line_or_stop(LineSource& input, std::string& line,
                                     std::source_location where = std::source_location::current()) {
  const LineSource::Result result = input.read_line(line);
  if (result.status == LineSource::Status::failed) {
    throw FatalStop(failed_reading_text(result.error), where);
  }
  return result.status;
}

void prompt_loop(LineSource& input, LineBufferedOutput& out) {
  std::string line;  // storage reused by every pass
  std::string answer;
  for (;;) {
    out.print(prompt_text);
    out.flush();
    switch (read_line_or_stop(input, line)) {
      case LineSource::Status::end_of_input:
        return;
      case LineSource::Status::invalid_text:
        out.print(not_a_number_line);
        continue;
      case LineSource::Status::line:
      case LineSource::Status::failed:  // already a fatal stop in read_line_or_stop
        break;
    }
    const std::string_view trimmed = trim_white_space(line);
    if (is_quit_word(trimmed)) {
      return;
    }
    answer_line(trimmed, answer);
    out.print(answer);
  }
}

}  // namespace

int run_dialogue(LineSource& input, ByteSink& output, ByteSink& error, std::uint64_t thread_id) {
  LineBufferedOutput out(output);
  int status = 0;
  try {
    out.print(title_line);
    out.print(rule_line);
    print_self_test(out);
    out.print("\n");
    out.print(rule_line);
    out.print(loop_header_line);
    prompt_loop(input, out);
  } catch (const FatalStop& stop) {
    IoError ignored;
    error.write(fatal_stop_report(stop, thread_id), ignored);
    status = fatal_stop_status;
  }
  out.flush_ignoring_errors();
  return status;
}

}  // namespace ad
