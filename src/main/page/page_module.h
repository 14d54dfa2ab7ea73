// The page's module: the calls a page makes to hand the user's input to a
// dialogue and take back what it wrote. Bytes in, bytes out, in the module's
// memory. This header is the whole interface: the module defines these
// calls, its test calls them, and the page's build reads the numbers of the
// enumerations below (packaging/web/make_page.py), so each is written once,
// here. Every enumerator has its number written out.
//
// A session, one at a time:
//
//   ad_start(opening, mark)  a new dialogue; its opening written, or none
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
//   ad_room(r), ad_room_size(r)  what the last of ad_start, ad_take and
//                            ad_finish wrote to room r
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

AD_WASM_EXPORT("ad_start") int ad_start(int opening, int mark);
AD_WASM_EXPORT("ad_input") char* ad_input();
AD_WASM_EXPORT("ad_input_capacity") std::size_t ad_input_capacity();
AD_WASM_EXPORT("ad_take") std::size_t ad_take(std::size_t size);
AD_WASM_EXPORT("ad_finish") int ad_finish();
AD_WASM_EXPORT("ad_state") int ad_state();
AD_WASM_EXPORT("ad_lines") std::size_t ad_lines();
AD_WASM_EXPORT("ad_room") const char* ad_room(int room);
AD_WASM_EXPORT("ad_room_size") std::size_t ad_room_size(int room);

}  // extern "C"
