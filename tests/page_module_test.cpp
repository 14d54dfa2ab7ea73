// The page module's calls, as the page makes them: a session's start, its
// input handed over in bounded pieces and taken line by line, each call's
// output afresh and within its room whatever the input, the answers as a
// column and as CSV, and the state after a quit word. (One module per
// process, as one per page's instance.)
#include "main/page/page_module.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "main/page/room_sink.h"
#include "transcripts.h"

namespace {

using ad::testing::prompt;
using ad::testing::start_up;

std::string room(int which) { return std::string(ad_room(which), ad_room_size(which)); }
std::string output() { return room(AD_ROOM_OUTPUT); }
std::string column() { return room(AD_ROOM_COLUMN); }
std::string csv() { return room(AD_ROOM_CSV); }
std::size_t largest_room() {
  std::size_t largest = 0;
  for (int which = 0; which < AD_ROOM_COUNT; ++which) {
    largest = std::max(largest, ad_room_size(which));
  }
  return largest;
}

// Writes `text` into the input room, and has it taken.
std::size_t hand_over(std::string_view text) {
  std::copy(text.begin(), text.end(), ad_input());
  return ad_take(text.size());
}

// What the calls wrote for all of `text`, handed over as the page does: in
// pieces of the input's capacity, each until all of it is taken, every
// call's output read before the next.
struct Written {
  std::string output, column, csv;
  std::size_t calls = 0;
  std::size_t largest = 0;  // the most any one call wrote to a room
};
Written hand_over_all(std::string_view text) {
  Written written;
  while (!text.empty()) {
    const std::string_view piece = text.substr(0, ad_input_capacity());
    text.remove_prefix(hand_over(piece));
    written.output += output();
    written.column += column();
    written.csv += csv();
    written.largest = std::max(written.largest, largest_room());
    ++written.calls;
  }
  return written;
}

TEST(PageModule, ASessionThroughTheCalls) {
  EXPECT_EQ(ad_state(), AD_STATE_ENDED) << "no session yet";
  EXPECT_EQ(ad_lines(), 0U);
  EXPECT_EQ(hand_over("1\n"), 0U);
  EXPECT_EQ(ad_finish(), AD_STATE_ENDED);
  EXPECT_EQ(ad_start(AD_OPENING_START_UP, AD_MARK_KEPT, AD_QUIT_ENDS), AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(output(), start_up + prompt);

  EXPECT_EQ(hand_over("273740\n30"), 9U);  // "30" is the front of a line that goes on
  EXPECT_EQ(output(), "273740\n  x = 10.000000\n" + prompt + "30");
  EXPECT_EQ(column(), "10.000000\n");
  EXPECT_EQ(csv(), "\"273740\",10.000000\r\n\"30");
  EXPECT_EQ(ad_state(), AD_STATE_AWAITING_INPUT);

  EXPECT_EQ(ad_take(ad_input_capacity() + 1), 0U) << "more than the room: nothing taken";
  EXPECT_EQ(largest_room(), 0U) << "each call starts its rooms afresh";
  EXPECT_EQ(ad_lines(), 1U);

  EXPECT_EQ(hand_over("0000\n\xE3\x80\x80q\nabc\n"), 14U);
  EXPECT_EQ(output(), "0000\n  x = 11.464527\n" + prompt + "\xE3\x80\x80q\n");
  EXPECT_EQ(ad_state(), AD_STATE_ENDED);
  EXPECT_EQ(ad_lines(), 3U);
  EXPECT_EQ(hand_over("169386\n"), 7U);  // after the end: taken, never answered
  EXPECT_EQ(output(), "");
  EXPECT_EQ(ad_room_size(AD_ROOM_ERROR), 0U);

  // A new session, for a file: no opening, its mark dropped, its last line
  // answered at the end.
  EXPECT_EQ(ad_start(AD_OPENING_NONE, AD_MARK_DROPPED, AD_QUIT_IS_DATA), AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(largest_room(), 0U) << "no title, no self-test, no prompt";
  EXPECT_EQ(hand_over("\xEF\xBB\xBF"
                      "300000\r\n2737"),
            15U);
  EXPECT_EQ(output(), "300000\n  x = 11.464527\n" + prompt + "2737");
  EXPECT_EQ(hand_over("40"), 2U);
  EXPECT_EQ(ad_finish(), AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(output(), "\n  x = 10.000000\n" + prompt);
  EXPECT_EQ(column(), "10.000000\n");
  EXPECT_EQ(ad_lines(), 2U);
  EXPECT_EQ(hand_over("q\n"), 2U);
  EXPECT_EQ(column(), "无效输入，请输入数字\n") << "a file's q is data";
  EXPECT_EQ(ad_state(), AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(ad_finish(), AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(largest_room(), 0U) << "a call that writes nothing leaves every room empty";
  EXPECT_EQ(ad_room(AD_ROOM_COUNT), nullptr);
  EXPECT_EQ(ad_room_size(-1), 0U);
}

// A table through the calls: its shape found from its first bytes, then
// answered as found, given back whole with its x column.
TEST(PageModule, ATableThroughTheCalls) {
  const std::string table = "Datum;Probe;AD;Notiz\r\n01.12.2026;A;300.000,0;\r\n02.12.2026;B;q;ok\r\n";
  std::copy(table.begin(), table.end(), ad_input());
  ad_shape(table.size(), 1, AD_SEPARATOR_FIND);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_SEPARATOR), AD_SEPARATOR_SEMICOLON);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_COLUMNS), 4);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_HEADER), 1);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_AD_COLUMN), 2);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_AD_NAMED), 1);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_SETTLED), 1);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_DECIMAL), AD_DECIMAL_COMMA);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_GROUPING), AD_GROUPING_POINT);
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_FITTING), 1 << (8 * AD_DECIMAL_COMMA + AD_GROUPING_POINT));
  EXPECT_EQ(ad_shape_field(AD_SHAPE_FIELD_COUNT), 0);
  EXPECT_EQ(output(), "\nDatum\nProbe\nAD\nNotiz\n") << "no unsettling cell, then the names";

  EXPECT_EQ(ad_start_table(AD_SEPARATOR_SEMICOLON, 1, 2, AD_DECIMAL_COMMA, AD_GROUPING_POINT),
            AD_STATE_AWAITING_INPUT);
  EXPECT_EQ(hand_over(table), table.size());
  EXPECT_EQ(ad_finish(), AD_STATE_AWAITING_INPUT) << "a table's q is data";
  EXPECT_EQ(ad_count(AD_COUNT_ROWS), 2U);
  EXPECT_EQ(ad_count(AD_COUNT_ANSWERED), 1U);
  EXPECT_EQ(ad_count(AD_COUNT_INVALID), 1U);
  EXPECT_EQ(ad_count(AD_COUNT_NO_SOLUTION), 0U);
  EXPECT_EQ(ad_count(-1), 0U);
  EXPECT_EQ(ad_lines(), 2U);

  // A form no country writes, and columns beyond the bound: no session.
  EXPECT_EQ(ad_start_table(AD_SEPARATOR_COMMA, 0, 0, AD_DECIMAL_POINT, AD_GROUPING_POINT), -1);
  EXPECT_EQ(ad_start_table(AD_SEPARATOR_COMMA, 0, 5000, AD_DECIMAL_POINT, AD_GROUPING_NONE), -1);
  EXPECT_EQ(ad_start_table(AD_SEPARATOR_NONE, 0, 1, AD_DECIMAL_POINT, AD_GROUPING_NONE), -1);
}

// The table's rooms, from the calls above: whole, in the table's form.
TEST(PageModule, ATablesRooms) {
  const std::string table = "AD;n\n600.000,5;a\n273.740;b";
  ASSERT_EQ(ad_start_table(AD_SEPARATOR_SEMICOLON, 1, 0, AD_DECIMAL_COMMA, AD_GROUPING_POINT),
            AD_STATE_AWAITING_INPUT);
  std::string written_csv;
  std::string written_column;
  for (std::string_view rest = table; !rest.empty();) {
    rest.remove_prefix(hand_over(rest));
    written_csv += csv();
    written_column += column();
  }
  ad_finish();
  written_csv += csv();
  written_column += column();
  EXPECT_EQ(written_csv, "AD;x;n\r\n600.000,5;无解，该 AD 值超出曲线范围;a\r\n273.740;10,000000;b\r\n");
  EXPECT_EQ(written_column, "x\n无解，该 AD 值超出曲线范围\n10,000000\n");
}

// A room takes what fits and refuses the rest whole, as a failed write: a
// full room never drops bytes in silence.
TEST(PageModule, ARoomRefusesWhatDoesNotFit) {
  ad::RoomSink<8> sink;
  ad::IoError error;
  EXPECT_TRUE(sink.write("12345", error));
  EXPECT_FALSE(sink.write("6789", error));
  EXPECT_EQ(error.kind, ad::IoError::Kind::nothing_written);
  EXPECT_EQ(std::string(sink.data(), sink.size()), "12345");
  EXPECT_TRUE(sink.write("678", error));
  EXPECT_EQ(std::string(sink.data(), sink.size()), "12345678");
  EXPECT_FALSE(sink.write("9", error));
  sink.clear();
  EXPECT_TRUE(sink.write("9", error));
  EXPECT_EQ(sink.size(), 1U);
}

// Whatever the lines, no call writes more than its room: lines that give
// many times their size back (empty ones, and values whose x has hundreds of
// digits) are taken a part at a time, and every answer comes.
TEST(PageModule, EveryCallStaysWithinItsRoom) {
  struct Case {
    const char* name;
    std::string line;
    std::string answer;
  };
  const Case cases[] = {
      {"empty lines", "", "无效输入，请输入数字"},
      {"a value with a long x", "-1e300", "5144"},  // x near sqrt(1e300 / 377.8): 149 digits
      {"quotes", std::string(200, '"'), "无效输入，请输入数字"},
  };
  for (const Case& c : cases) {
    ad_start(AD_OPENING_START_UP, AD_MARK_KEPT, AD_QUIT_ENDS);
    std::string text;
    const std::size_t count = 3 * ad_input_capacity() / (c.line.size() + 1);
    for (std::size_t i = 0; i < count; ++i) {
      text += c.line + "\n";
    }
    const Written written = hand_over_all(text);
    EXPECT_LE(written.largest, 512U * 1024) << c.name;
    EXPECT_EQ(std::count(written.column.begin(), written.column.end(), '\n'),
              static_cast<std::ptrdiff_t>(count))
        << c.name;
    EXPECT_EQ(written.column.substr(0, c.answer.size()), c.answer) << c.name;
    EXPECT_EQ(ad_lines(), count) << c.name;
  }
}

}  // namespace
