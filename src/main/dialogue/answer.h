// The answer to one number typed at the prompt: what the prompt loop prints.
#pragma once

#include <array>
#include <string_view>

#include "main/dialogue/texts.h"
#include "main/number/format_number.h"

namespace ad {

// Room for the longest answer line: the prefix, x with six decimals, the
// line feed.
using AnswerText = std::array<char, texts::answer_prefix.size() + fixed_text_room(6) + 1>;

// The answer to the AD value `ad`: "  x = " and x with six decimals, or the
// no-solution line. The text is built in `room`; nothing is allocated.
std::string_view answer_line(double ad, AnswerText& room);

}  // namespace ad
