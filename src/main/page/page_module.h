// The page's module: the calls a page makes to hand the user's input to a
// dialogue and take back what it wrote. Bytes in, bytes out, in the module's
// memory. This header is the whole interface: the module defines these
// calls, its test calls them, and the page's build reads the numbers of the
// enumerations below (packaging/web/make_page.py), so each is written once,
// here. Every enumerator has its number written out.
//
// A session, one at a time:
//
//   ad_start(opening, mark, quit)  a new dialogue; its opening written, or
//                            none; a quit word ending it, or data
//   ad_input()               the room the page writes input into:
//                            ad_input_capacity() bytes
//   ad_take(size)            takes that many bytes of the input room, line
//                            by line, until all are taken or what the call
//                            wrote nears its rooms' bound; returns how many
//                            it took (the page hands the rest over again).
//                            A line not yet ended is taken too: it goes on
//                            in the next input. More than the capacity takes
//                            nothing.
//   ad_finish()              the end of the input: a line not yet ended is
//                            answered
//   ad_state(), ad_lines()   the dialogue's state, and lines answered so far
//                            (before any session: ended, and none)
//   ad_room(r), ad_room_size(r)  what the last of ad_start, ad_take and
//                            ad_finish wrote to room r
//
// A table (a paste or a file whose lines hold several cells, or numbers in
// another form than the calculator's own):
//
//   ad_shape(size, whole, separator)  the shape of the table whose first
//                            `size` bytes are in the input room (all of it
//                            when `whole` is 1): ad_shape_field(f) gives each
//                            field of it, and AD_ROOM_OUTPUT the cell the
//                            form is unsettled by (or an empty line), then
//                            the first record's cells, a line each. The
//                            separator is found, or the one given
//                            (AD_SEPARATOR_FIND to find it)
//   ad_start_table(separator, header, ad_column, decimal, grouping)
//                            a new session that reads the table so, its
//                            answers in the table's decimal mark: the column
//                            (headed x) and the table back whole with its x
//                            column (or, for one column, the CSV of lines)
//   ad_take, ad_finish, ad_state, ad_room   as for lines (its state is never
//                            AD_STATE_ENDED: a table's q is data)
//   ad_count(c)              its rows, and how they were answered
//
// Each of ad_start, ad_take and ad_finish starts every room afresh. Every
// room is fixed: whatever the input, the module's memory stays bounded, and
// a report never needs memory to be written. A room that cannot take a write
// is a failed write, reported, never bytes dropped in silence.
//
// Without exceptions, a fatal stop ends the module where it happens, through
// WASI's proc_exit, which the page turns into the end of the session; what
// was written up to then, the report included, is still in the rooms.
#pragma once

#include <cstddef>

#include "portability/portability.h"

extern "C" {

// What ad_start begins with.
enum ad_opening : int {
  AD_OPENING_START_UP = 0,  // the title, the self-test, the loop header and the first prompt (typed lines)
  AD_OPENING_NONE = 1,      // nothing: a paste's or a file's own dialogue, shown from its first line
};

// Whether a byte-order mark at the input's start is dropped (a file's).
enum ad_mark : int {
  AD_MARK_KEPT = 0,
  AD_MARK_DROPPED = 1,
};

// What a quit word is.
enum ad_quit : int {
  AD_QUIT_ENDS = 0,     // the end of the dialogue (typed lines)
  AD_QUIT_IS_DATA = 1,  // a line that is not a number (a paste's, a file's: data)
};

enum ad_state : int {
  AD_STATE_AWAITING_INPUT = 0,  // a line may come
  AD_STATE_ENDED = 1,           // a quit word ended the dialogue
  AD_STATE_STOPPED = 2,         // a fatal stop ended it; its report is in AD_ROOM_ERROR
};

enum ad_room : int {
  AD_ROOM_OUTPUT = 0,  // standard output: the console's text, each line echoed after its prompt
  AD_ROOM_COLUMN = 1,  // the answer column, one line per input line
  AD_ROOM_CSV = 2,     // the CSV rows, each line as given and its answer
  AD_ROOM_ERROR = 3,   // standard error: a fatal stop's report
  AD_ROOM_COUNT = 4,
};

// How a table's cells are parted.
enum ad_separator : int {
  AD_SEPARATOR_NONE = 0,  // one column: a cell a line
  AD_SEPARATOR_TAB = 1,
  AD_SEPARATOR_SEMICOLON = 2,
  AD_SEPARATOR_COMMA = 3,
  AD_SEPARATOR_FIND = 4,  // (to ad_shape) found from the table
};

// A table's numbers: the decimal mark, and how the integer digits are grouped.
enum ad_decimal : int {
  AD_DECIMAL_POINT = 0,
  AD_DECIMAL_COMMA = 1,
};
enum ad_grouping : int {
  AD_GROUPING_NONE = 0,
  AD_GROUPING_COMMA = 1,
  AD_GROUPING_POINT = 2,
  AD_GROUPING_SPACE = 3,
  AD_GROUPING_NO_BREAK_SPACE = 4,
  AD_GROUPING_NARROW_NO_BREAK_SPACE = 5,
  AD_GROUPING_APOSTROPHE = 6,
};

// The fields of a table's shape.
enum ad_shape_field : int {
  AD_SHAPE_FIELD_SEPARATOR = 0,  // an ad_separator
  AD_SHAPE_FIELD_COLUMNS = 1,    // cells in its widest record
  AD_SHAPE_FIELD_HEADER = 2,     // 1: the first record names the columns
  AD_SHAPE_FIELD_AD_COLUMN = 3,  // from 0
  AD_SHAPE_FIELD_AD_NAMED = 4,   // 1: a header cell names the AD column
  AD_SHAPE_FIELD_DECIMAL = 5,    // the form found (when unsettled, the first that fits)
  AD_SHAPE_FIELD_GROUPING = 6,
  AD_SHAPE_FIELD_SETTLED = 7,  // 0: the cells do not settle the form, and the user must choose
  AD_SHAPE_FIELD_FITTING = 8,  // the forms that read every AD cell: bit 8 * decimal + grouping
  AD_SHAPE_FIELD_COUNT = 9,
};

// The rows of a table's session, by their answers.
enum ad_count : int {
  AD_COUNT_ROWS = 0,         // below the header
  AD_COUNT_ANSWERED = 1,     // with an x
  AD_COUNT_INVALID = 2,      // not one number in the table's form
  AD_COUNT_NO_SOLUTION = 3,  // outside the curve
};

AD_WASM_EXPORT("ad_start") int ad_start(int opening, int mark, int quit);
AD_WASM_EXPORT("ad_input") char* ad_input();
AD_WASM_EXPORT("ad_input_capacity") std::size_t ad_input_capacity();
AD_WASM_EXPORT("ad_take") std::size_t ad_take(std::size_t size);
AD_WASM_EXPORT("ad_finish") int ad_finish();
AD_WASM_EXPORT("ad_state") int ad_state();
AD_WASM_EXPORT("ad_lines") std::size_t ad_lines();
AD_WASM_EXPORT("ad_room") const char* ad_room(int room);
AD_WASM_EXPORT("ad_room_size") std::size_t ad_room_size(int room);
AD_WASM_EXPORT("ad_shape") void ad_shape(std::size_t size, int whole, int separator);
AD_WASM_EXPORT("ad_shape_field") int ad_shape_field(int field);
AD_WASM_EXPORT("ad_start_table")
int ad_start_table(int separator, int header, int ad_column, int decimal, int grouping);
AD_WASM_EXPORT("ad_count") std::size_t ad_count(int count);

}  // extern "C"
