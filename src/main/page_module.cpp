// The page's module: the functions a page calls to hand the user's input to
// the dialogue and take back what it wrote. Bytes in, bytes out; the page
// reads and writes them in the module's memory.
//
//   ad_start(mark)      title, self-test, loop header, first prompt; a mark
//                       of 1 drops a byte-order mark at the input's start
//                       (a file's)
//   ad_input(size)      room for `size` bytes of input, for the page to fill:
//                       at most ad_input_capacity(), or null
//   ad_take(size)       takes that input, line by line, until all of it is
//                       taken or what the call wrote is near its room's
//                       bound; returns how many bytes it took (the page hands
//                       the rest over again). A line not yet ended is taken
//                       too: it goes on in the next input.
//   ad_finish()         the end of the input: a line not yet ended is answered
//   ad_state()          0 awaiting input, 1 ended by a quit word, 2 stopped
//   ad_lines()          lines answered so far
//   ad_output(), ad_output_size()   what the last call wrote (standard output)
//   ad_column(), ad_column_size()   its answers, one line each
//   ad_csv(), ad_csv_size()         its rows of CSV
//   ad_error(), ad_error_size()     a fatal stop's report (standard error)
//
// Each call of ad_start, ad_input, ad_take and ad_finish starts what it
// wrote afresh. Every room is fixed: whatever the input, the module's
// memory stays bounded, and a report never needs memory to be written.
//
// Without exceptions, a fatal stop ends the module where it happens, through
// WASI's proc_exit, which the page turns into the end of the session; what
// was written up to then, the report included, is still in memory.
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "main/dialogue/dialogue.h"
#include "main/dialogue/page_session.h"
#include "main/streams/streams.h"

namespace {

// Input handed over in one call, at most.
constexpr std::size_t input_capacity = std::size_t{64} * 1024;
// A call takes no more lines once what it wrote to any room is this much.
// One line adds at most twice a whole input (an echo, or a value's quotes
// doubled) and an answer: the rooms hold that beyond the bound.
constexpr std::size_t output_bound = std::size_t{128} * 1024;
constexpr std::size_t output_room = output_bound + 2 * input_capacity + 4096;

// Standard output or error, or a table, kept in fixed room for the page to
// read. Bytes beyond the room are a failed write, never dropped in silence.
template <std::size_t Room>
class RoomSink final : public ad::ByteSink {
 public:
  bool write(std::string_view bytes, ad::IoError& error) override {
    if (bytes.size() > room_.size() - size_) {
      error = {ad::IoError::Kind::nothing_written, 0, nullptr};
      return false;
    }
    bytes.copy(room_.data() + size_, bytes.size());
    size_ += bytes.size();
    return true;
  }
  const char* data() const { return room_.data(); }
  std::size_t size() const { return size_; }
  void clear() { size_ = 0; }

 private:
  std::array<char, Room> room_;
  std::size_t size_ = 0;
};

struct Page {
  RoomSink<output_room> output;
  RoomSink<output_room> column;
  RoomSink<output_room> csv;
  RoomSink<8192> error;
  std::array<char, input_capacity> input;
  std::optional<ad::PageSession> session;  // made by ad_start
};

Page& page() {
  static Page instance;
  return instance;
}

ad::PageSession& session() { return page().session.value(); }

int state_number() { return static_cast<int>(session().state()); }

// Each call's output replaces the last's.
void clear_output() {
  Page& p = page();
  p.output.clear();
  p.column.clear();
  p.csv.clear();
  p.error.clear();
}

bool near_bound() {
  const Page& p = page();
  return p.output.size() >= output_bound || p.column.size() >= output_bound || p.csv.size() >= output_bound;
}

}  // namespace

extern "C" {

int ad_start(int mark) {
  clear_output();
  using Mark = ad::PageSession::ByteOrderMark;
  Page& p = page();
  p.session.reset();  // one guard at a time
  p.session.emplace(ad::StandardOutput{p.output}, ad::StandardError{p.error},
                    ad::AnswerSinks{p.column, p.csv}, mark == 1 ? Mark::dropped : Mark::kept);
  session().start();
  return state_number();
}

std::size_t ad_input_capacity() { return input_capacity; }

char* ad_input(std::size_t size) {
  clear_output();
  return size <= input_capacity ? page().input.data() : nullptr;
}

std::size_t ad_take(std::size_t size) {
  clear_output();
  const std::string_view input(page().input.data(), size <= input_capacity ? size : 0);
  std::size_t taken = 0;
  while (taken < input.size() && !near_bound()) {
    taken += session().take(input.substr(taken));
  }
  return taken;
}

int ad_finish() {
  clear_output();
  session().finish();
  return state_number();
}

int ad_state() { return state_number(); }
std::size_t ad_lines() { return session().lines_answered(); }
const char* ad_output() { return page().output.data(); }
std::size_t ad_output_size() { return page().output.size(); }
const char* ad_column() { return page().column.data(); }
std::size_t ad_column_size() { return page().column.size(); }
const char* ad_csv() { return page().csv.data(); }
std::size_t ad_csv_size() { return page().csv.size(); }
const char* ad_error() { return page().error.data(); }
std::size_t ad_error_size() { return page().error.size(); }

}  // extern "C"
