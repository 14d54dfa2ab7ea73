// ad-inverse: an interactive calculator that inverts the AD curve. Command
// line arguments are ignored.
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"
#include "main/platform/standard_streams.h"

int main() {
  ad::StandardStreams streams;
  static ad::LineReader input(streams.input());  // its block lives in static storage, not on the stack
  return ad::run_dialogue(input, ad::StandardOutput{streams.output()}, ad::StandardError{streams.error()},
                          ad::StandardStreams::thread_id());
}
