// The page's module: the functions a page calls to hand the user's input to
// the dialogue and take back what it wrote. Bytes in, bytes out; the page
// reads and writes them in the module's memory.
//
//   ad_start()          title, self-test, loop header, first prompt
//   ad_input(size)      room for `size` bytes of input, for the page to fill
//   ad_take(size)       takes the whole lines of that input: returns how many
//                       bytes it took (the rest is a line not yet ended)
//   ad_state()          0 awaiting input, 1 ended by a quit word, 2 stopped
//   ad_output(), ad_output_size()   what the last call wrote (standard output)
//   ad_error(), ad_error_size()     a fatal stop's report (standard error)
//
// Each call of ad_start, ad_input and ad_take starts both afresh.
//
// Without exceptions, a fatal stop ends the module where it happens, through
// WASI's proc_exit, which the page turns into the end of the session; what
// was written up to then, the report included, is still in memory.
#include <cstddef>
#include <string>
#include <string_view>

#include "main/dialogue/dialogue.h"
#include "main/dialogue/page_session.h"
#include "main/streams/streams.h"

namespace {

// Standard output or error, kept in memory for the page to read.
class MemorySink final : public ad::ByteSink {
 public:
  bool write(std::string_view bytes, ad::IoError& /*error*/) override {
    bytes_.append(bytes);
    return true;
  }
  std::string& bytes() { return bytes_; }

 private:
  std::string bytes_;
};

struct Page {
  MemorySink output;
  MemorySink error;
  ad::PageSession session{ad::StandardOutput{output}, ad::StandardError{error}};
  std::string input;
};

Page& page() {
  static Page instance;
  return instance;
}

int state_number() { return static_cast<int>(page().session.state()); }

// Each call's output replaces the last's.
void clear_output() {
  page().output.bytes().clear();
  page().error.bytes().clear();
}

}  // namespace

extern "C" {

int ad_start() {
  clear_output();
  page().session.start();
  return state_number();
}

char* ad_input(std::size_t size) {
  clear_output();  // memory running out here is reported
  page().input.resize(size);
  return page().input.data();
}

std::size_t ad_take(std::size_t size) {
  clear_output();
  return page().session.take(std::string_view(page().input).substr(0, size));
}

int ad_state() { return state_number(); }
const char* ad_output() { return page().output.bytes().data(); }
std::size_t ad_output_size() { return page().output.bytes().size(); }
const char* ad_error() { return page().error.bytes().data(); }
std::size_t ad_error_size() { return page().error.bytes().size(); }

}  // extern "C"
