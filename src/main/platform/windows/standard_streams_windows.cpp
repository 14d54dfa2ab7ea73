/*
 * Binds the process's three standard handles to byte streams and picks the console or the
 * redirected reader for input. The stream objects live in one function-local static, built on
 * first use, which the StandardStreams constructor triggers. That constructor also adjusts the
 * console's input mode, and the destructor undoes it.
 */
#include <optional>

#include "main/platform/standard_streams.h"
#include "main/platform/windows/windows_api.h"
#include "main/platform/windows/windows_streams.h"

namespace ad {
namespace {

struct WindowsStandardStreams {
  // Must stay the first member: the initializers below read it, and members are initialized in
  // declaration order.
  Handle input_handle = GetStdHandle(STD_INPUT_HANDLE);
  bool input_is_console = is_console_input(input_handle);
  HandleByteSource redirected_input{input_handle};
  ConsoleByteSource console_input{input_handle};
  HandleByteSink output{GetStdHandle(STD_OUTPUT_HANDLE)};
  HandleByteSink error{GetStdHandle(STD_ERROR_HANDLE)};
};

WindowsStandardStreams& streams() {
  static WindowsStandardStreams instance;
  return instance;
}

// Changed while the dialogue runs, put back when StandardStreams ends.
std::optional<ConsoleInputMode> console_input_mode;

}  // namespace

StandardStreams::StandardStreams() { console_input_mode.emplace(streams().input_handle); }

// Emptying the optional runs ConsoleInputMode's destructor, which restores the old mode only if it
// was changed.
StandardStreams::~StandardStreams() { console_input_mode.reset(); }

ByteSource& StandardStreams::input() {
  WindowsStandardStreams& s = streams();
  return s.input_is_console ? static_cast<ByteSource&>(s.console_input)
                            : static_cast<ByteSource&>(s.redirected_input);
}
ByteSink& StandardStreams::output() { return streams().output; }
ByteSink& StandardStreams::error() { return streams().error; }
std::uint64_t StandardStreams::thread_id() { return static_cast<std::uint64_t>(GetCurrentThreadId()); }

}  // namespace ad
