// Every text the program shows the user, byte for byte, in one place.
#pragma once

#include <string_view>

namespace ad::texts {

// Start-up.
inline constexpr std::string_view title_line = "AD 反解 x 计算器\n";
inline constexpr std::string_view rule_line = "====================\n";
inline constexpr std::string_view loop_header_line = "请输入AD值来反解x (输入 q 退出):\n";

// The self-test, one block per region.
inline constexpr std::string_view cubic_region_header = "测试三次方程区域 (x <= 6.57):";
inline constexpr std::string_view quadratic_region_header = "测试二次方程区域 (x > 6.57):";
inline constexpr std::string_view sample_x_label = "  原始 x = ";
inline constexpr std::string_view computed_ad_label = "  计算 AD = ";
inline constexpr std::string_view solved_x_label = "  反解 x = ";
inline constexpr std::string_view error_label = "  误差 = ";

// The prompt loop.
inline constexpr std::string_view prompt = "AD > ";
inline constexpr std::string_view answer_prefix = "  x = ";
inline constexpr std::string_view not_a_number_line = "  无效输入，请输入数字\n";
inline constexpr std::string_view no_solution_line = "  无解，该 AD 值超出曲线范围\n";

}  // namespace ad::texts
