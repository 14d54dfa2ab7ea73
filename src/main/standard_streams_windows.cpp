/*
 * Runs the dialogue on the Windows standard handles: both line readers are built over the same
 * input handle, and a console check picks the one that is read.
 */
#include <cstdint>

#include "main/dialogue.h"
#include "main/line_reader.h"
#include "main/standard_streams.h"
#include "main/windows_streams.h"

namespace ad {

int run_on_standard_streams() {
  const HANDLE input_handle = GetStdHandle(STD_INPUT_HANDLE);
  HandleByteSource input_bytes(input_handle);
  LineReader redirected_input(input_bytes);
  ConsoleLineSource console_input(input_handle);
  // Casting both branches to LineSource& gives the conditional one lvalue type, so input refers to
  // the chosen local itself, not a copy.
  LineSource& input = is_console(input_handle) ? static_cast<LineSource&>(console_input)
                                               : static_cast<LineSource&>(redirected_input);

  HandleByteSink output(GetStdHandle(STD_OUTPUT_HANDLE));
  HandleByteSink error(GetStdHandle(STD_ERROR_HANDLE));
  return run_dialogue(input, output, error, static_cast<std::uint64_t>(GetCurrentThreadId()));
}

}  // namespace ad
