// The answer to one number typed at the prompt: what the prompt loop prints.
#pragma once

#include <string>
#include <string_view>

namespace ad {

// The answer to the AD value `ad`: "  x = " and x with six decimals, or the
// no-solution line, written into `line` (whose storage is reused).
void answer_line(double ad, std::string& line);

// The line printed for a whole trimmed text that is not a quit word: the
// answer to its number, or the not-a-number line.
std::string answer_line(std::string_view trimmed);

}  // namespace ad
