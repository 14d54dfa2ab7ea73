// The two printed forms of a double. Neither pads, aligns or adds a "+";
// infinities print "inf" / "-inf" and NaN prints "NaN".
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ad {

// The fewest significant digits that read back as the same double, in plain
// positional notation (never an exponent), with no fractional part for an
// integral value: 5 -> "5", 1e21 -> "1000000000000000000000", 1e-7 ->
// "0.0000001".
std::string format_shortest(double value);

// The exact binary value rounded to `digits` decimals (digits >= 0), exact
// ties to even; a "-" whenever the sign bit is set, also for zero.
std::string format_fixed(double value, int digits);

// Room the fixed form with `digits` decimals can need: a sign, the 309
// integer digits of the largest double, the point and the decimals.
constexpr std::size_t fixed_text_room(int digits) { return 1 + 309 + 1 + static_cast<std::size_t>(digits); }

// The same fixed form written into room, without allocating; returns the
// text. Room of fixed_text_room(digits) always suffices; room too small for
// the text throws std::logic_error (a fault of the caller's), and nothing is
// written beyond the room.
std::string_view write_fixed(double value, int digits, std::span<char> room);

}  // namespace ad
