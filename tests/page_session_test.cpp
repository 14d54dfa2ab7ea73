// The page's session against the piped dialogues that every platform
// answers: handed the same input in pieces of any size, as a page hands over
// what is typed, pasted and opened, it writes what the console writes, each
// line echoed after its prompt, and the answers as a column and as CSV.
#include "main/page/page_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "fake_streams.h"
#include "main/dialogue/answer_column.h"
#include "main/dialogue/answer_csv.h"
#include "transcripts.h"

namespace {

using ad::PageSession;
using ad::testing::prompt;
using ad::testing::RecordingSink;
using ad::testing::start_up;
using Mark = PageSession::ByteOrderMark;

// A session and everything it wrote.
struct Session {
  explicit Session(Mark mark = Mark::kept, PageSession::Opening opening = PageSession::Opening::start_up)
      : session(ad::StandardOutput{out}, ad::StandardError{err}, writers, mark) {
    session.start(opening);
  }
  // Hands `input` over in pieces of `piece` bytes, each handed over until
  // the session has taken all of it, as the page does.
  void hand_over(std::string_view input, std::size_t piece) {
    for (std::size_t at = 0; at < input.size(); at += piece) {
      for (std::string_view rest = input.substr(at, piece); !rest.empty();) {
        const std::size_t taken = session.take(rest);
        ASSERT_GT(taken, 0U) << "a call that takes nothing";
        rest.remove_prefix(std::min(taken, rest.size()));
      }
    }
  }
  RecordingSink out, err, column, csv;
  ad::AnswerColumn column_writer{column, "answer column", ad::DecimalMark::point};
  ad::AnswerCsv csv_writer{csv, "CSV", ad::DecimalMark::point};
  std::array<ad::AnswerWriter*, 2> writers{&column_writer, &csv_writer};
  PageSession session;
};

// The lines of `input` as the session shows them: without the line feed,
// nor a CR just before it; a last line without a line feed too.
std::vector<std::string> lines_of(const std::string& input) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < input.size();) {
    const std::size_t feed = std::min(input.find('\n', at), input.size());
    std::string line = input.substr(at, feed - at);
    if (feed < input.size() && !line.empty() && line.back() == '\r') {
      line.pop_back();
    }
    lines.push_back(line);
    at = feed + 1;
  }
  return lines;
}

// The console's answers (its output after the start-up block), one per
// prompt but the last: "  x = 10.000000\n" as "10.000000", a text without
// its indent.
std::vector<std::string> answers_of(const std::string& console_output) {
  std::vector<std::string> answers;
  for (std::size_t at = prompt.size(); at < console_output.size();) {
    const std::size_t next = console_output.find(prompt, at);
    std::string answer = console_output.substr(at, next - at);
    answer = answer.substr(answer.compare(2, 4, "x = ") == 0 ? 6 : 2);
    answer.pop_back();
    answers.push_back(answer);
    at = next + prompt.size();
  }
  return answers;
}

// The console's output with each line echoed after the prompt that takes it.
std::string as_shown(const std::string& console_output, const std::vector<std::string>& lines) {
  std::string shown = start_up;
  std::size_t echoed = 0;
  for (std::size_t at = 0; at < console_output.size();) {
    EXPECT_EQ(console_output.compare(at, prompt.size(), prompt), 0) << "a prompt at " << at;
    const std::size_t next = std::min(console_output.find(prompt, at + prompt.size()), console_output.size());
    shown += prompt;
    if (echoed < lines.size()) {
      shown += lines[echoed++] + "\n";
    }
    shown += console_output.substr(at + prompt.size(), next - at - prompt.size());
    at = next;
  }
  return shown;
}

// The table of the lines and answers: a line with no answer (a quit word)
// has an empty one.
void expect_table(const Session& run, const std::vector<std::string>& lines,
                  const std::vector<std::string>& answers, const std::string& context) {
  std::string column;
  std::string csv;
  for (std::size_t i = 0; i < std::min(lines.size(), answers.size() + 1); ++i) {
    const std::string answer = i < answers.size() ? answers[i] : "";
    std::string quoted;
    for (const char c : lines[i]) {
      quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    column += answer + "\n";
    csv += "\"" + quoted + "\"," + answer + "\r\n";
  }
  EXPECT_EQ(run.column.text, column) << context;
  EXPECT_EQ(run.csv.text, csv) << context;
}

TEST(PageSession, AnswersThePipedDialoguesInPiecesOfAnySize) {
  for (const auto& dialogue : ad::testing::piped_dialogues) {
    const std::vector<std::string> lines = lines_of(dialogue.input);
    const std::vector<std::string> answers = answers_of(dialogue.output);
    for (const std::size_t piece :
         {std::size_t{1}, std::size_t{2}, std::size_t{7}, dialogue.input.size() + 1}) {
      Session run;
      run.hand_over(dialogue.input, piece);
      run.session.finish();
      const std::string context = std::string(dialogue.name) + ", pieces of " + std::to_string(piece);
      EXPECT_EQ(run.out.text, as_shown(dialogue.output, lines)) << context;
      expect_table(run, lines, answers, context);
      EXPECT_EQ(run.err.text, "") << context;
    }
  }
}

// Each kind of answer in the table, and a value that needs CSV's quoting.
TEST(PageSession, TheTableOfEachKindOfAnswer) {
  Session run;
  run.hand_over("300000\n12abc\n600000\n-inf\n\"1,5\"\n\n", 100);
  EXPECT_EQ(run.column.text,
            "11.464527\n无效输入，请输入数字\n无解，该 AD 值超出曲线范围\ninf\n无效输入，请输入数字\n"
            "无效输入，请输入数字\n");
  EXPECT_EQ(
      run.csv.text,
      "\"300000\",11.464527\r\n\"12abc\",无效输入，请输入数字\r\n\"600000\",无解，该 AD 值超出曲线范围\r\n"
      "\"-inf\",inf\r\n\"\"\"1,5\"\"\",无效输入，请输入数字\r\n\"\",无效输入，请输入数字\r\n");
  EXPECT_EQ(run.session.lines_answered(), 6U);
}

// A run of its own (a paste's, a file's) has no opening: its output is its
// lines' echoes and answers, each followed by the next prompt.
TEST(PageSession, ARunWithNoOpening) {
  Session run(Mark::kept, PageSession::Opening::none);
  EXPECT_EQ(run.out.text, "");
  run.hand_over("273740\n12abc\n", 100);
  EXPECT_EQ(run.out.text, "273740\n  x = 10.000000\n" + prompt + "12abc\n  无效输入，请输入数字\n" + prompt);
  EXPECT_EQ(run.column.text, "10.000000\n无效输入，请输入数字\n");
}

// In a paste or a file, a quit word is data: a line that is not a number.
TEST(PageSession, AQuitWordThatIsData) {
  RecordingSink out, err, column, csv;
  ad::AnswerColumn column_writer{column, "answer column", ad::DecimalMark::point};
  std::array<ad::AnswerWriter*, 1> writers{&column_writer};
  PageSession session(ad::StandardOutput{out}, ad::StandardError{err}, writers, Mark::kept,
                      PageSession::QuitWord::is_data);
  session.start(PageSession::Opening::none);
  EXPECT_EQ(session.take("q\n"), 2U);
  EXPECT_EQ(session.take(" Q \n"), 4U);
  EXPECT_EQ(session.take("273740\n"), 7U);
  EXPECT_EQ(session.state(), PageSession::State::awaiting_input);
  EXPECT_EQ(column.text, "无效输入，请输入数字\n无效输入，请输入数字\n10.000000\n");
}

TEST(PageSession, QuitWordEndsItWithARowAndTheRestIsDropped) {
  Session run;
  run.hand_over("273740\n Q \n300000\n", 100);
  EXPECT_EQ(run.session.state(), PageSession::State::ended);
  EXPECT_EQ(run.out.text, start_up + prompt + "273740\n  x = 10.000000\n" + prompt + " Q \n");
  EXPECT_EQ(run.column.text, "10.000000\n\n");
  EXPECT_EQ(run.csv.text, "\"273740\",10.000000\r\n\" Q \",\r\n");
  EXPECT_EQ(run.session.finish(), PageSession::State::ended);
}

// A line's echo and value go on as its pieces come, never held whole: a
// long line costs no memory of its own.
TEST(PageSession, ALongLineIsSentOnPieceByPiece) {
  Session run;
  const std::string start = start_up + prompt;
  std::string value;
  for (int piece = 0; piece < 64; ++piece) {
    const std::string digits(1000, static_cast<char>('0' + piece % 10));
    EXPECT_EQ(run.session.take(digits), digits.size());
    value += digits;
    ASSERT_EQ(run.out.text, start + value) << "piece " << piece;
    ASSERT_EQ(run.csv.text, "\"" + value) << "piece " << piece;
  }
  EXPECT_EQ(run.session.take("\n"), 1U);
  EXPECT_EQ(run.column.text, "无解，该 AD 值超出曲线范围\n");  // a number of 64,000 digits
}

// The CR of a CR LF line is left out of the echo and the table wherever the
// pieces part them; any other CR is kept. At the end of the input, the last
// line is answered.
TEST(PageSession, CarriageReturnsAndTheLastLine) {
  struct Case {
    std::vector<std::string> pieces;
    std::string echoes;  // after the start-up block's prompt
    std::string csv;
  };
  const Case cases[] = {
      {{"273740\r", "\n"}, "273740\n  x = 10.000000\n" + prompt, "\"273740\",10.000000\r\n"},
      {{"2737\r", "40\n"},
       "2737\r40\n  无效输入，请输入数字\n" + prompt,
       "\"2737\r40\",无效输入，请输入数字\r\n"},
      {{"\r", "\r\n"}, "\r\n  无效输入，请输入数字\n" + prompt, "\"\r\",无效输入，请输入数字\r\n"},
      {{"273740\r"}, "273740\n  x = 10.000000\n" + prompt, "\"273740\",10.000000\r\n"},
      {{"300000\n27", "3740"},
       "300000\n  x = 11.464527\n" + prompt + "273740\n  x = 10.000000\n" + prompt,
       "\"300000\",11.464527\r\n\"273740\",10.000000\r\n"},
      {{"300000\n"}, "300000\n  x = 11.464527\n" + prompt, "\"300000\",11.464527\r\n"},
  };
  for (const Case& c : cases) {
    Session run;
    for (const std::string& piece : c.pieces) {
      run.hand_over(piece, piece.size());
    }
    run.session.finish();
    EXPECT_EQ(run.out.text, start_up + prompt + c.echoes) << testing::PrintToString(c.pieces);
    EXPECT_EQ(run.csv.text, c.csv) << testing::PrintToString(c.pieces);
  }
}

// A file's byte-order mark, in pieces of any size, is dropped when the
// session is told to; bytes that only begin like one are the line's own.
TEST(PageSession, AByteOrderMarkAtTheStart) {
  struct Case {
    Mark mark;
    std::string input;
    std::string column;
  };
  const Case cases[] = {
      {Mark::dropped,
       "\xEF\xBB\xBF"
       "300000\r\n273740\n",
       "11.464527\n10.000000\n"},
      {Mark::dropped, "\xEF\xBB\xBF", ""},
      {Mark::dropped,
       "\xEF\xBB"
       "300000\n",
       "无效输入，请输入数字\n"},
      {Mark::dropped, "\xEF\xBB", "无效输入，请输入数字\n"},
      {Mark::dropped,
       "300000\n\xEF\xBB\xBF"
       "273740\n",
       "11.464527\n无效输入，请输入数字\n"},
      {Mark::kept,
       "\xEF\xBB\xBF"
       "300000\n",
       "无效输入，请输入数字\n"},
  };
  for (const Case& c : cases) {
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, c.input.size() + 1}) {
      Session run(c.mark);
      run.hand_over(c.input, piece);
      run.session.finish();
      EXPECT_EQ(run.column.text, c.column) << testing::PrintToString(c.input) << " in pieces of " << piece;
      const bool drops = c.mark == Mark::dropped && c.input.starts_with("\xEF\xBB\xBF");
      const std::string echoed = drops ? c.input.substr(3) : c.input;
      EXPECT_EQ(
          run.out.text.substr(0, start_up.size() + prompt.size() + std::min<std::size_t>(echoed.size(), 2)),
          start_up + prompt + echoed.substr(0, 2))
          << testing::PrintToString(c.input) << " in pieces of " << piece;
    }
  }
}

// A failed write stops the session with one report, and nothing is answered
// after it: not even when writes succeed again.
TEST(PageSession, FailedOutputStopsItWithOneReport) {
  Session run;
  run.out.fail_from = run.out.attempts;  // the next write alone
  run.out.fail_count = 1;
  EXPECT_EQ(run.session.take("273740\n300000\n"), 14U);
  EXPECT_EQ(run.session.state(), PageSession::State::stopped);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(run.err.text, 0, "src/main/dialogue/*.cpp",
                                                "failed printing to stdout: Broken pipe (os error 32)"))
      << run.err.text;
  const std::string report = run.err.text;
  const std::string shown = run.out.text;
  EXPECT_EQ(run.session.take("169386\n"), 7U);  // taken, never answered
  EXPECT_EQ(run.session.take("1699"), 4U);
  EXPECT_EQ(run.session.finish(), PageSession::State::stopped);
  EXPECT_EQ(run.out.text, shown);
  EXPECT_EQ(run.err.text, report);
  EXPECT_EQ(run.column.text, "");
}

// The answers' sinks fail as standard output does, and the report names the
// one that failed.
TEST(PageSession, FailedAnswersStopItWithTheReport) {
  for (const bool csv : {false, true}) {
    Session run;
    (csv ? run.csv : run.column).fail_from = 0;
    run.hand_over("273740\n300000\n", 100);
    EXPECT_EQ(run.session.state(), PageSession::State::stopped);
    const std::string failure =
        std::string("failed printing to ") + (csv ? "CSV" : "answer column") + ": Broken pipe (os error 32)";
    EXPECT_TRUE(ad::testing::is_fatal_stop_report(run.err.text, 0, "src/main/dialogue/*.cpp", failure))
        << run.err.text;
    EXPECT_TRUE(run.out.text.starts_with(start_up + prompt + "273740")) << csv;
    EXPECT_EQ(run.out.text.find("300000"), std::string::npos) << "answered after the failure: " << csv;
  }
}

}  // namespace
