// The writers of an answer: the answer column and the CSV, with a decimal
// point and with a decimal comma, judged against the C library's printf
// ("%.6f": the exact binary value, rounded to six decimals, as the fixed
// form is).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "fake_streams.h"
#include "main/dialogue/answer.h"
#include "main/dialogue/answer_column.h"
#include "main/dialogue/answer_csv.h"
#include "main/dialogue/fatal_stop.h"

namespace {

using ad::Answer;
using ad::DecimalMark;
using ad::testing::RecordingSink;

// x with six decimals, as printf writes it, in the given decimal mark.
std::string printf_x(double x, DecimalMark mark) {
  if (std::isinf(x)) {
    return x > 0 ? "inf" : "-inf";
  }
  std::array<char, 400> text;
  const int size = std::snprintf(text.data(), text.size(), "%.6f", x);
  std::string written(text.data(), static_cast<std::size_t>(size));
  if (mark == DecimalMark::comma) {
    written[written.find('.')] = ',';
  }
  return written;
}

// Values whose six decimals are easy to get wrong: ties below and above
// their decimal, a negative zero, huge and tiny ones, an infinity.
constexpr std::array<double, 9> tricky_x = {11.464527186004941,
                                            10.0,
                                            2.6750000005,
                                            0.0000005,
                                            0.0000015,
                                            -0.0,
                                            1e300,
                                            6.57,
                                            std::numeric_limits<double>::infinity()};

TEST(AnswerColumn, EachXInEitherMarkAndTheTexts) {
  for (const DecimalMark mark : {DecimalMark::point, DecimalMark::comma}) {
    RecordingSink sink;
    ad::AnswerColumn column(sink, "answer column", mark);
    std::string expected;
    for (const double x : tricky_x) {
      column.given("ignored");
      ad::AnswerTextRoom room;
      column.answered(ad::x_answer(x, room));
      expected += printf_x(x, mark) + "\n";
    }
    column.answered({Answer::Kind::no_solution, 0.0, {}});
    column.answered({Answer::Kind::not_a_number, 0.0, {}});
    column.answered({Answer::Kind::quit, 0.0, {}});
    expected += "无解，该 AD 值超出曲线范围\n无效输入，请输入数字\n\n";
    EXPECT_EQ(sink.text, expected) << (mark == DecimalMark::comma ? "comma" : "point");
  }
}

// The line as given, in pieces, quoted with its quotes doubled; the answer
// after the separator, a comma with a decimal point and a semicolon with a
// decimal comma.
TEST(AnswerCsv, RowsInEitherMark) {
  struct Case {
    DecimalMark mark;
    const char* expected;
  };
  const Case cases[] = {
      {DecimalMark::point,
       "\"300000\",11.464527\r\n\"say \"\"1,5\"\"\",无效输入，请输入数字\r\n\"\",无解，该 AD "
       "值超出曲线范围\r\n"
       "\"q\",\r\n"},
      {DecimalMark::comma,
       "\"300000\";11,464527\r\n\"say \"\"1,5\"\"\";无效输入，请输入数字\r\n\"\";无解，该 AD "
       "值超出曲线范围\r\n"
       "\"q\";\r\n"},
  };
  for (const Case& c : cases) {
    RecordingSink sink;
    ad::AnswerCsv csv(sink, "CSV", c.mark);
    csv.given("300");
    csv.given("000");
    ad::AnswerTextRoom room;
    csv.answered(ad::x_answer(11.464527186004941, room));
    csv.given("say \"1,");
    csv.given("5\"");
    csv.answered({Answer::Kind::not_a_number, 0.0, {}});
    csv.answered({Answer::Kind::no_solution, 0.0, {}});  // a line with nothing given
    csv.given("q");
    csv.answered({Answer::Kind::quit, 0.0, {}});
    EXPECT_EQ(sink.text, c.expected);
  }
}

// A failed write is a fatal stop that names the sink that failed.
TEST(AnswerWriters, AFailedWriteNamesItsSink) {
  RecordingSink sink;
  sink.fail_from = 0;
  ad::AnswerColumn column(sink, "answer column", DecimalMark::point);
  try {
    ad::AnswerTextRoom room;
    column.answered(ad::x_answer(10.0, room));
    FAIL() << "no fatal stop";
  } catch (const ad::FatalStop& stop) {
    EXPECT_EQ(stop.stream(), "answer column");
    EXPECT_EQ(stop.operation(), ad::FatalStop::Operation::printing);
  }
}

}  // namespace
