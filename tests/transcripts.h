// What the program prints, written out independently of the program's own
// constants, and piped dialogues that every platform must answer with the
// same bytes.
#pragma once

#include <string>
#include <vector>

namespace ad::testing {

inline const std::string start_up =
    "AD 反解 x 计算器\n"
    "====================\n"
    "\n"
    "测试三次方程区域 (x <= 6.57):\n"
    "  原始 x = 5\n"
    "  计算 AD = 169386.00\n"
    "  反解 x = 64.036951\n"
    "  误差 = 59.036951\n"
    "\n"
    "测试二次方程区域 (x > 6.57):\n"
    "  原始 x = 10\n"
    "  计算 AD = 273740.00\n"
    "  反解 x = 10.000000\n"
    "  误差 = 0.000000\n"
    "\n"
    "====================\n"
    "请输入AD值来反解x (输入 q 退出):\n";
inline const std::string prompt = "AD > ";
inline const std::string not_a_number = "  无效输入，请输入数字\n";
inline const std::string no_solution = "  无解，该 AD 值超出曲线范围\n";

struct PipedDialogue {
  const char* name;
  std::string input;
  std::string output;  // everything after the start-up block
};

// clang-format off
inline const std::vector<PipedDialogue> piped_dialogues = {
    {"quit word", "273740\r\n  300000\nq\n169386\n",
     prompt + "  x = 10.000000\n" + prompt + "  x = 11.464527\n" + prompt},
    {"every kind of answer", "\xFF\n500000\nabc\n\n-inf\n\xE3\x80\x80" "169386\xE3\x80\x80\nQ\n",
     prompt + not_a_number + prompt + no_solution + prompt + not_a_number + prompt + not_a_number + prompt +
         "  x = inf\n" + prompt + "  x = 64.036951\n" + prompt},
    {"last line without a line feed", "300000", prompt + "  x = 11.464527\n" + prompt},
    {"empty input", "", prompt},
    {"byte order mark and Ctrl+Z are ordinary bytes", "\xEF\xBB\xBF" "1\n\x1A\n1e-400\n",
     prompt + not_a_number + prompt + not_a_number + prompt + "  x = 70.835552\n" + prompt},
};
// clang-format on

}  // namespace ad::testing
