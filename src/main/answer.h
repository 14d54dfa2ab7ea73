// The answer to one input line: what the prompt loop prints for it.
#pragma once

#include <string>
#include <string_view>

namespace ad {

inline constexpr std::string_view not_a_number_line = "  无效输入，请输入数字\n";
inline constexpr std::string_view no_solution_line = "  无解，该 AD 值超出曲线范围\n";
inline constexpr std::string_view answer_prefix = "  x = ";

// True for exactly "q" and exactly "Q".
bool is_quit_word(std::string_view trimmed);

// The line printed for a trimmed input text that is not a quit word: the
// answer "  x = " with six decimals, the not-a-number line, or the
// no-solution line.
std::string answer_line(std::string_view trimmed);

// The same line written into `line`, whose storage is reused from one call
// to the next.
void answer_line(std::string_view trimmed, std::string& line);

}  // namespace ad
