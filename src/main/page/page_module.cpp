// The page's module (page_module.h): one session at a time, whose console
// text, answer column and CSV are kept in fixed rooms for the page to read.
#include "main/page/page_module.h"

#include <algorithm>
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
#include "main/page/table_csv.h"
#include "main/page/table_session.h"
#include "main/table/number_form.h"
#include "main/table/table_sniffer.h"

namespace {

// Input handed over in one call, at most.
constexpr std::size_t input_capacity = std::size_t{64} * 1024;
// A call takes no more lines once what it wrote to any room is this much.
constexpr std::size_t output_bound = std::size_t{128} * 1024;
// The most columns a table may have before its AD column: a short row is
// given empty cells up to it.
constexpr std::size_t most_columns = 1024;
// The most one piece of a line (or a table's record) adds to a room: its
// bytes twice (in the CSV, with each quote doubled), a held CR and the start
// of a byte-order mark, the quotes and separators around them (a short
// record's too), the answer line and the prompt.
constexpr std::size_t most_one_piece_writes =
    2 * (input_capacity + 3) + most_columns + 16 + ad::texts::answer_indent.size() +
    ad::texts::x_label.size() + std::tuple_size_v<ad::AnswerTextRoom> + ad::texts::prompt.size();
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

// The session of lines and its writers: made by ad_start.
struct Lines {
  Lines(ad::PageSession::ByteOrderMark mark, ad::PageSession::QuitWord quit)
      : column(module().column, ad::texts::answer_column_name, ad::DecimalMark::point),
        csv(module().csv, ad::texts::csv_name, ad::DecimalMark::point),
        session(ad::StandardOutput{module().output}, ad::StandardError{module().error}, answers, mark, quit) {
  }
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;

  ad::AnswerColumn column;
  ad::AnswerCsv csv;
  std::array<ad::AnswerWriter*, 2> answers{&column, &csv};  // where the writers are chosen
  ad::PageSession session;
};

ad::DecimalMark mark_of(ad::NumberForm form) {
  return form.decimal == ad::NumberForm::Decimal::comma ? ad::DecimalMark::comma : ad::DecimalMark::point;
}

// A table's session and its writers: made by ad_start_table. A table of
// several columns comes back whole with its x column; one column, as the
// CSV of its lines and answers.
struct Table {
  explicit Table(ad::TableChoice choice)
      : column(module().column, ad::texts::answer_column_name, mark_of(choice.form)),
        lines_csv(module().csv, ad::texts::csv_name, mark_of(choice.form)),
        copy(module().csv, ad::texts::csv_name, choice.separator, mark_of(choice.form)),
        answers{&column, choice.separator == '\0' ? static_cast<ad::AnswerWriter*>(&lines_csv) : &copy},
        session(ad::StandardOutput{module().output}, ad::StandardError{module().error}, choice, answers,
                choice.separator == '\0' ? nullptr : &copy) {}
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  ad::AnswerColumn column;
  ad::AnswerCsv lines_csv;
  ad::TableCsv copy;
  std::array<ad::AnswerWriter*, 2> answers;  // where the writers are chosen
  ad::TableSession session;
};

// One session at a time: of lines, or of a table.
struct Current {
  std::optional<Lines> lines;
  std::optional<Table> table;
  void clear() {
    lines.reset();
    table.reset();
  }
};

Current& current() {
  static Current session;
  return session;
}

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

int table_state_number() {
  return current().table.value().session.state() == ad::TableSession::State::stopped
             ? AD_STATE_STOPPED
             : AD_STATE_AWAITING_INPUT;
}

int state_number() {
  if (current().table) {
    return table_state_number();
  }
  if (!current().lines) {
    return AD_STATE_ENDED;  // no session: nothing to take
  }
  switch (current().lines->session.state()) {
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

int ad_start(int opening, int mark, int quit) {
  clear_rooms();
  current().clear();
  Lines& lines = current().lines.emplace(
      mark == AD_MARK_DROPPED ? ad::PageSession::ByteOrderMark::dropped
                              : ad::PageSession::ByteOrderMark::kept,
      quit == AD_QUIT_IS_DATA ? ad::PageSession::QuitWord::is_data : ad::PageSession::QuitWord::ends);
  lines.session.start(opening == AD_OPENING_NONE ? ad::PageSession::Opening::none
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
  if (!current().table && !current().lines) {
    return 0;  // no session
  }
  while (taken < input.size() && !near_bound()) {
    const std::string_view rest = input.substr(taken);
    taken += current().table ? current().table->session.take(rest) : current().lines->session.take(rest);
  }
  return taken;
}

int ad_finish() {
  clear_rooms();
  if (current().table) {
    current().table->session.finish();
  } else if (current().lines) {
    current().lines->session.finish();
  }
  return state_number();
}

int ad_state() { return state_number(); }

std::size_t ad_lines() {
  if (current().table) {
    return current().table->session.counts().rows;
  }
  return current().lines ? current().lines->session.lines_answered() : 0;
}

}  // extern "C"

namespace {

constexpr std::array<char, 4> separators = {'\0', '\t', ';', ','};

int separator_number(char separator) {
  for (std::size_t at = 0; at < separators.size(); ++at) {
    if (separators[at] == separator) {
      return static_cast<int>(at);
    }
  }
  return AD_SEPARATOR_NONE;
}

std::optional<ad::NumberForm> form_of(int decimal, int grouping) {
  if (decimal < AD_DECIMAL_POINT || decimal > AD_DECIMAL_COMMA || grouping < AD_GROUPING_NONE ||
      grouping > AD_GROUPING_APOSTROPHE) {
    return std::nullopt;
  }
  const ad::NumberForm form{static_cast<ad::NumberForm::Decimal>(decimal),
                            static_cast<ad::NumberForm::Grouping>(grouping)};
  return form.sensible() ? std::optional<ad::NumberForm>(form) : std::nullopt;
}

// The last shape found, as the page reads it.
std::array<int, AD_SHAPE_FIELD_COUNT>& shape_fields() {
  static std::array<int, AD_SHAPE_FIELD_COUNT> fields{};
  return fields;
}

// A column's name or the unsettling cell, on a line of its own: its line
// breaks made spaces.
void write_line(std::string_view text) {
  ad::IoError ignored;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char byte = text[at] == '\n' || text[at] == '\r' ? ' ' : text[at];
    module().output.write(std::string_view(&byte, 1), ignored);
  }
  module().output.write("\n", ignored);
}

}  // namespace

extern "C" {

void ad_shape(std::size_t size, int whole, int separator) {
  clear_rooms();
  const std::optional<char> given = separator >= AD_SEPARATOR_NONE && separator <= AD_SEPARATOR_COMMA
                                        ? std::optional<char>(separators[static_cast<std::size_t>(separator)])
                                        : std::nullopt;
  const ad::TableShape shape = ad::find_table_shape(
      std::string_view(module().input.data(), std::min(size, input_capacity)), whole == 1, given);
  int fitting = 0;
  for (const ad::NumberForm form : shape.fitting) {
    fitting |= 1 << (8 * static_cast<int>(form.decimal) + static_cast<int>(form.grouping));
  }
  shape_fields() =
      std::array<int, AD_SHAPE_FIELD_COUNT>{separator_number(shape.separator),
                                            static_cast<int>(std::min(shape.columns, most_columns)),
                                            shape.header ? 1 : 0,
                                            static_cast<int>(std::min(shape.ad_column, most_columns - 1)),
                                            shape.ad_named ? 1 : 0,
                                            static_cast<int>(shape.form.decimal),
                                            static_cast<int>(shape.form.grouping),
                                            shape.form_settled ? 1 : 0,
                                            fitting};
  write_line(shape.example);
  for (std::size_t column = 0; column < shape.names.size() && column < most_columns; ++column) {
    write_line(shape.names[column]);
  }
}

int ad_shape_field(int field) {
  return field >= 0 && field < AD_SHAPE_FIELD_COUNT ? shape_fields()[static_cast<std::size_t>(field)] : 0;
}

int ad_start_table(int separator, int header, int ad_column, int decimal, int grouping) {
  clear_rooms();
  current().clear();
  const std::optional<ad::NumberForm> form = form_of(decimal, grouping);
  if (separator < AD_SEPARATOR_NONE || separator > AD_SEPARATOR_COMMA || !form || ad_column < 0 ||
      static_cast<std::size_t>(ad_column) >= most_columns ||
      (separator == AD_SEPARATOR_NONE && ad_column != 0)) {
    return -1;
  }
  current().table.emplace(ad::TableChoice{separators[static_cast<std::size_t>(separator)], header == 1,
                                          static_cast<std::size_t>(ad_column), *form});
  return state_number();
}

std::size_t ad_count(int count) {
  if (!current().table) {
    return 0;
  }
  const ad::TableSession::Counts& counts = current().table->session.counts();
  switch (count) {
    case AD_COUNT_ROWS:
      return counts.rows;
    case AD_COUNT_ANSWERED:
      return counts.answered;
    case AD_COUNT_INVALID:
      return counts.invalid;
    case AD_COUNT_NO_SOLUTION:
      return counts.no_solution;
    default:
      return 0;
  }
}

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
