// Number grammar of a trimmed input line:
//   [+|-] ( inf | infinity | nan )            letters in any case
//   [+|-] digits [. digits] [(e|E) [+|-] digits]
// with at least one digit in the mantissa ("1." and ".5" are numbers, "." is
// not) and nothing else before, inside or after. The value is the nearest
// double, ties to even, with every digit taken into account; overflow gives
// an infinity and underflow a zero of the same sign.
#pragma once

#include <optional>
#include <string_view>

namespace ad {

std::optional<double> parse_number(std::string_view text);

}  // namespace ad
