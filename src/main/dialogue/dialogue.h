// The whole dialogue with the user: title, self-test, loop header, and the
// prompt loop that answers each line, run against the stream interface.
#pragma once

#include <cstdint>

#include "main/lines/line_reader.h"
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

// Runs the program on the given streams and returns its exit status: 0 when
// the loop ends (a quit word or end of input), 101 after a fatal stop, whose
// report goes to error together with thread_id. Nothing escapes it: any
// other failure (memory running out, say) is a fatal stop too.
int run_dialogue(LineReader& input, StandardOutput output, StandardError error, std::uint64_t thread_id);

}  // namespace ad
