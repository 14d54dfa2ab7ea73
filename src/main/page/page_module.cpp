// The page's module (page_module.h): one session at a time, whose console
// text, answer column and CSV are kept in fixed rooms for the page to read.
#include "main/page/page_module.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>

#include "main/dialogue/answer.h"
#include "main/dialogue/answer_column.h"
#include "main/dialogue/answer_csv.h"
#include "main/dialogue/answer_writer.h"
#include "main/dialogue/dialogue.h"
#include "main/dialogue/texts.h"
#include "main/page/page_session.h"
#include "main/page/room_sink.h"

namespace {

// Input handed over in one call, at most.
constexpr std::size_t input_capacity = std::size_t{64} * 1024;
// A call takes no more lines once what it wrote to any room is this much.
constexpr std::size_t output_bound = std::size_t{128} * 1024;
// The most one line's piece adds to a room: its bytes twice (in the CSV,
// with each quote doubled), a held CR and the start of a byte-order mark,
// the quotes and separator around them, the answer line and the prompt.
constexpr std::size_t most_one_piece_writes =
    2 * (input_capacity + 3) + 16 + ad::texts::answer_indent.size() + ad::texts::x_label.size() +
    std::tuple_size_v<ad::AnswerTextRoom> + ad::texts::prompt.size();
// So a room never fills: the page is handed everything, or told of a
// failure, never given part of it.
constexpr std::size_t output_room = output_bound + most_one_piece_writes;

using Room = ad::RoomSink<output_room>;

struct Module {
  Room output;
  Room column;
  Room csv;
  ad::RoomSink<8192> error;
  std::array<char, input_capacity> input;
};

Module& module() {
  static Module instance;
  return instance;
}

// The session and its writers: made by ad_start, one at a time.
struct Session {
  explicit Session(ad::PageSession::ByteOrderMark mark)
      : column(module().column, ad::texts::answer_column_name, ad::DecimalMark::point),
        csv(module().csv, ad::texts::csv_name, ad::DecimalMark::point),
        dialogue(ad::StandardOutput{module().output}, ad::StandardError{module().error}, answers, mark) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  ad::AnswerColumn column;
  ad::AnswerCsv csv;
  std::array<ad::AnswerWriter*, 2> answers{&column, &csv};  // where the writers are chosen
  ad::PageSession dialogue;
};

std::optional<Session>& current() {
  static std::optional<Session> session;
  return session;
}

ad::PageSession& session() { return current().value().dialogue; }

// Every call that writes starts the rooms afresh.
void clear_rooms() {
  Module& m = module();
  m.output.clear();
  m.column.clear();
  m.csv.clear();
  m.error.clear();
}

bool near_bound() {
  const Module& m = module();
  return m.output.size() >= output_bound || m.column.size() >= output_bound || m.csv.size() >= output_bound;
}

int state_number() {
  switch (session().state()) {
    case ad::PageSession::State::awaiting_input:
      return AD_STATE_AWAITING_INPUT;
    case ad::PageSession::State::ended:
      return AD_STATE_ENDED;
    case ad::PageSession::State::stopped:
      return AD_STATE_STOPPED;
  }
  return AD_STATE_STOPPED;
}

}  // namespace

extern "C" {

int ad_start(int opening, int mark) {
  clear_rooms();
  current().reset();
  current().emplace(mark == AD_MARK_DROPPED ? ad::PageSession::ByteOrderMark::dropped
                                            : ad::PageSession::ByteOrderMark::kept);
  session().start(opening == AD_OPENING_NONE ? ad::PageSession::Opening::none
                                             : ad::PageSession::Opening::start_up);
  return state_number();
}

char* ad_input() { return module().input.data(); }

std::size_t ad_input_capacity() { return input_capacity; }

std::size_t ad_take(std::size_t size) {
  clear_rooms();
  if (size > input_capacity) {
    return 0;
  }
  const std::string_view input(module().input.data(), size);
  std::size_t taken = 0;
  while (taken < input.size() && !near_bound()) {
    taken += session().take(input.substr(taken));
  }
  return taken;
}

int ad_finish() {
  clear_rooms();
  session().finish();
  return state_number();
}

int ad_state() { return state_number(); }

std::size_t ad_lines() { return session().lines_answered(); }

}  // extern "C"

namespace {

std::string_view room_text(int room) {
  const Module& m = module();
  switch (room) {
    case AD_ROOM_OUTPUT:
      return {m.output.data(), m.output.size()};
    case AD_ROOM_COLUMN:
      return {m.column.data(), m.column.size()};
    case AD_ROOM_CSV:
      return {m.csv.data(), m.csv.size()};
    case AD_ROOM_ERROR:
      return {m.error.data(), m.error.size()};
    default:
      return {};
  }
}

}  // namespace

extern "C" {

const char* ad_room(int room) { return room_text(room).data(); }

std::size_t ad_room_size(int room) { return room_text(room).size(); }

}  // extern "C"
