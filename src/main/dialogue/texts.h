// Every text the program writes, byte for byte, in one place: what the user
// sees on standard output, and the report of a fatal stop on standard error.
// (The system's own error descriptions come from the operating system.)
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

// The prompt loop. An answer line is the indent, the answer ("x = " and the
// number, or one of the two texts) and a line feed; the answer column and
// the CSV hold the answer's text without the indent or the "x = ".
inline constexpr std::string_view prompt = "AD > ";
inline constexpr std::string_view answer_indent = "  ";
inline constexpr std::string_view x_label = "x = ";
inline constexpr std::string_view not_a_number = "无效输入，请输入数字";
inline constexpr std::string_view no_solution = "无解，该 AD 值超出曲线范围";

// The report of a fatal stop, on standard error:
//
//   (an empty line)
//   thread 'main' (4711) stopped at src/main/dialogue/dialogue.cpp:10:13:
//   failed printing to stdout: Broken pipe (os error 32)
inline constexpr std::string_view report_thread = "\nthread 'main' (";
inline constexpr std::string_view report_stopped_at = ") stopped at ";
inline constexpr std::string_view report_location_end = ":\n";
// "failed printing to " and the stream's name ("stdout", or the page's
// "answer column" or "CSV"), then ": " and the description.
inline constexpr std::string_view failed_printing = "failed printing to ";
inline constexpr std::string_view failed_reading = "failed reading from ";
inline constexpr std::string_view failed_stream_end = ": ";
inline constexpr std::string_view standard_output_name = "stdout";
inline constexpr std::string_view standard_input_name = "stdin";
inline constexpr std::string_view answer_column_name = "answer column";
inline constexpr std::string_view csv_name = "CSV";
inline constexpr std::string_view os_error_code = " (os error ";
inline constexpr std::string_view os_error_end = ")";
// "flushing stdout returned an error: code 32, category system: Broken pipe"
inline constexpr std::string_view failed_flushing = "flushing ";
inline constexpr std::string_view failed_flushing_code = " returned an error: code ";
inline constexpr std::string_view failed_flushing_category = ", category system: ";
// "unexpected failure: std::bad_alloc"
inline constexpr std::string_view unexpected_failure = "unexpected failure";
inline constexpr std::string_view unexpected_failure_detail = ": ";
// Memory ran out where the C++ library cannot throw std::bad_alloc: the
// detail is the exception's name all the same.
inline constexpr std::string_view out_of_memory = "std::bad_alloc";
// Descriptions that do not come from the system.
inline constexpr std::string_view nothing_written = "failed to write whole buffer";
inline constexpr std::string_view unknown_error = "Unknown error";  // the system has no description

}  // namespace ad::texts
