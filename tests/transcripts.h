// What the program prints, written out independently of the program's own
// constants, and piped dialogues that every platform must answer with the
// same bytes.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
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
    {"four-byte characters, even one whose low bits spell a space, are no white space",
     "\xF0\x9F\x98\x80" "1\n\xF1\x80\x80\xA0" "273740\n",
     prompt + not_a_number + prompt + not_a_number + prompt},
    {"byte order mark and Ctrl+Z are ordinary bytes", "\xEF\xBB\xBF" "1\n\x1A\n1e-400\n",
     prompt + not_a_number + prompt + not_a_number + prompt + "  x = 70.835552\n" + prompt},
};
// clang-format on

// How a run's standard streams are set up; each platform's runner makes them
// its own way.
enum class StdIn {
  pipe,
  missing,     // no standard input at all
  unreadable,  // open, but reading fails: a directory on Linux, a write-only handle on Windows
};
enum class StdOut {
  pipe,
  missing,      // no standard output at all
  reader_gone,  // a pipe whose reader has closed it
  full,         // a device with no room left (/dev/full; Linux only)
};

// The expected text on this platform: Linux's or Windows'.
inline const char* on_each([[maybe_unused]] const char* linux, [[maybe_unused]] const char* windows) {
#if defined(_WIN32)
  return windows;
#else
  return linux;
#endif
}

// Runs of the built program with unusual standard streams, the same on every
// platform but for the system's error texts.
struct StreamCase {
  const char* name;
  StdIn in;
  StdOut out;
  std::string input;
  int status;
  std::optional<std::string> output;  // checked when given
  const char* failure;                // the report's failure line, a pattern (below); none: nothing on stderr
};

inline const std::vector<StreamCase> stream_cases = {
    {"missing standard input ends the loop", StdIn::missing, StdOut::pipe, "", 0, start_up + prompt, nullptr},
    {"missing standard output is silent", StdIn::pipe, StdOut::missing, "273740\nabc\n", 0, std::nullopt,
     nullptr},
    {"a reader that has gone away is a fatal stop", StdIn::pipe, StdOut::reader_gone, "273740\n", 101,
     std::nullopt,
     on_each("failed printing to stdout: Broken pipe (os error 32)",
             "failed printing to stdout: * (os error 232)")},
    {"a read error is a fatal stop", StdIn::unreadable, StdOut::pipe, "", 101, start_up + prompt,
     on_each("failed reading from stdin: Is a directory (os error 21)",
             "failed reading from stdin: * (os error 5)")},
};

// What one run of the built program gave, on any platform.
struct ProgramRun {
  int status = -1;
  std::string out;
  std::string err;
  std::uint64_t thread_id = 0;  // the one a report must name
};

// Whether `text` matches `pattern`, in which each '*' stands for one or
// more characters other than a line feed, and every other character for
// itself.
inline bool matches(std::string_view text, std::string_view pattern) {
  if (pattern.empty()) {
    return text.empty();
  }
  if (pattern.front() != '*') {
    return !text.empty() && text.front() == pattern.front() && matches(text.substr(1), pattern.substr(1));
  }
  for (std::size_t taken = 1; taken <= text.size() && text[taken - 1] != '\n'; ++taken) {
    if (matches(text.substr(taken), pattern.substr(1))) {
      return true;
    }
  }
  return false;
}

// Whether `text` is all digits, and at least one.
inline bool is_number(std::string_view text) {
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// Whether `err` is the whole report of a fatal stop: thread `thread_id`,
// stopped at a line and column of a source file that matches `file`, with
// a failure line that matches `failure` (patterns as for `matches`).
inline bool is_fatal_stop_report(std::string_view err, std::uint64_t thread_id, std::string_view file,
                                 std::string_view failure) {
  const std::string opening = "\nthread 'main' (" + std::to_string(thread_id) + ") stopped at ";
  if (err.substr(0, opening.size()) != opening || err.empty() || err.back() != '\n') {
    return false;
  }
  const std::string_view rest = err.substr(opening.size(), err.size() - opening.size() - 1);
  const std::size_t line_end = rest.find('\n');
  if (line_end == std::string_view::npos || line_end == 0 || rest[line_end - 1] != ':') {
    return false;
  }
  // file:line:column:
  const std::string_view place = rest.substr(0, line_end - 1);
  const std::size_t column_at = place.rfind(':');
  if (column_at == std::string_view::npos || column_at == 0) {
    return false;
  }
  const std::size_t line_at = place.rfind(':', column_at - 1);
  if (line_at == std::string_view::npos || !is_number(place.substr(column_at + 1)) ||
      !is_number(place.substr(line_at + 1, column_at - line_at - 1))) {
    return false;
  }
  const std::string_view failure_line = rest.substr(line_end + 1);
  return matches(place.substr(0, line_at), file) && failure_line.find('\n') == std::string_view::npos &&
         matches(failure_line, failure);
}

// The piped dialogues, run by a platform's `run(input, in, out)`, which
// returns a ProgramRun.
template <typename Run>
void check_piped_dialogues(Run run) {
  for (const auto& dialogue : piped_dialogues) {
    const ProgramRun result = run(dialogue.input, StdIn::pipe, StdOut::pipe);
    EXPECT_EQ(result.status, 0) << dialogue.name;
    EXPECT_EQ(result.out, start_up + dialogue.output) << dialogue.name;
    EXPECT_EQ(result.err, "") << dialogue.name;
  }
}

// The stream cases, run the same way.
template <typename Run>
void check_stream_cases(Run run) {
  for (const auto& c : stream_cases) {
    const ProgramRun result = run(c.input, c.in, c.out);
    EXPECT_EQ(result.status, c.status) << c.name;
    if (c.output) {
      EXPECT_EQ(result.out, *c.output) << c.name;
    }
    if (c.failure == nullptr) {
      EXPECT_EQ(result.err, "") << c.name;
    } else {
      EXPECT_TRUE(is_fatal_stop_report(result.err, result.thread_id, "src/main/*.cpp", c.failure))
          << c.name << ": " << result.err;
    }
  }
}

// Both.
template <typename Run>
void check_piped_dialogues_and_stream_cases(Run run) {
  check_piped_dialogues(run);
  check_stream_cases(run);
}

}  // namespace ad::testing
