// The whole dialogue with the user: title, self-test, loop header, and the
// prompt loop that answers each line, run against the stream interface.
#pragma once

#include <cstdint>
#include <string_view>

#include "main/streams.h"

namespace ad {

inline constexpr std::string_view title_line = "AD 反解 x 计算器\n";
inline constexpr std::string_view rule_line = "====================\n";
inline constexpr std::string_view loop_header_line = "请输入AD值来反解x (输入 q 退出):\n";
inline constexpr std::string_view prompt_text = "AD > ";
// Runs the program on the given streams and returns its exit status: 0 when
// the loop ends (a quit word or end of input), 101 after a fatal stop, whose
// report goes to error together with thread_id.
int run_dialogue(LineSource& input, ByteSink& output, ByteSink& error, std::uint64_t thread_id);

}  // namespace ad
