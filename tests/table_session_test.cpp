// A table's run against answers known by heart (273740 gives x = 10, 300000
// gives 11.464527, 600000 none): a de-DE semicolon table and an en-US CSV
// with quotes, in pieces of every size, given back whole with the x column
// after the AD column, the answers' column headed x, in the table's decimal
// mark; a q, a ragged row and a cell in the wrong form answered as invalid.
#include "main/page/table_session.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "fake_streams.h"
#include "main/dialogue/answer_column.h"
#include "transcripts.h"

namespace {

using ad::testing::RecordingSink;
using D = ad::NumberForm::Decimal;
using G = ad::NumberForm::Grouping;

struct TableRun {
  explicit TableRun(ad::TableChoice choice, ad::DecimalMark mark)
      : copy(csv, "CSV", choice.separator, mark),
        column_writer(column, "answer column", mark),
        session(ad::StandardOutput{out}, ad::StandardError{err}, choice, writers, &copy) {}
  void hand_over(std::string_view table, std::size_t piece) {
    for (std::size_t at = 0; at < table.size(); at += piece) {
      for (std::string_view rest = table.substr(at, piece); !rest.empty();) {
        const std::size_t taken = session.take(rest);
        ASSERT_GT(taken, 0U);
        rest.remove_prefix(taken);
      }
    }
    session.finish();
  }
  RecordingSink out, err, column, csv;
  ad::TableCsv copy;
  ad::AnswerColumn column_writer;
  std::array<ad::AnswerWriter*, 2> writers{&column_writer, &copy};
  ad::TableSession session;
};

struct Case {
  const char* name;
  ad::TableChoice choice;
  ad::DecimalMark mark;
  std::string table;
  std::string csv;
  std::string column;
  ad::TableSession::Counts counts;
};

const Case cases[] = {
    {"a de-DE table",
     {';', true, 2, {D::comma, G::point}},
     ad::DecimalMark::comma,
     "Datum;Probe;AD;Notiz\r\n01.12.2026;A;300.000;\r\n02.12.2026;B;273.740;ok\r\n03.12.2026;C;q;\r\n04.12."
     "2026;D\r\n"
     "05.12.2026;E;300000.5;x",
     "Datum;Probe;AD;x;Notiz\r\n01.12.2026;A;300.000;11,464527;\r\n02.12.2026;B;273.740;10,000000;ok\r\n"
     "03.12.2026;C;q;无效输入，请输入数字;\r\n04.12.2026;D;;无效输入，请输入数字\r\n"
     "05.12.2026;E;300000.5;无效输入，请输入数字;x\r\n",
     "x\n11,464527\n10,000000\n无效输入，请输入数字\n无效输入，请输入数字\n无效输入，请输入数字\n",
     {5, 2, 3, 0}},
    {"an en-US CSV with quotes",
     {',', true, 0, {D::point, G::comma}},
     ad::DecimalMark::point,
     "\"AD\",\"note, with comma\"\n\"300,000\",\"a\"\"b\"\n600000,\"two\nlines\"\n 273740 ,",
     "\"AD\",x,\"note, with comma\"\r\n\"300,000\",11.464527,\"a\"\"b\"\r\n600000,无解，该 AD "
     "值超出曲线范围,\"two\nlines\"\r\n"
     " 273740 ,10.000000,\r\n",
     "x\n11.464527\n无解，该 AD 值超出曲线范围\n10.000000\n",
     {3, 2, 0, 1}},
    {"a decimal comma in a table parted by commas: the x quoted",
     {',', false, 1, {D::point, G::none}},
     ad::DecimalMark::comma,
     "a,273740\n",
     "a,273740,\"10,000000\"\r\n",
     "10,000000\n",
     {1, 1, 0, 0}},
};

TEST(TableSession, TablesGivenBackWithTheirX) {
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.table.size(); ++piece) {
      TableRun run(c.choice, c.mark);
      run.hand_over(c.table, piece);
      const std::string context = std::string(c.name) + ", pieces of " + std::to_string(piece);
      ASSERT_EQ(run.csv.text, c.csv) << context;
      ASSERT_EQ(run.column.text, c.column) << context;
      const ad::TableSession::Counts& counts = run.session.counts();
      EXPECT_EQ(counts.rows, c.counts.rows) << context;
      EXPECT_EQ(counts.answered, c.counts.answered) << context;
      EXPECT_EQ(counts.invalid, c.counts.invalid) << context;
      EXPECT_EQ(counts.no_solution, c.counts.no_solution) << context;
      EXPECT_EQ(run.err.text, "") << context;
    }
  }
}

// What the page shows of a table: its AD cells echoed after their prompts,
// the console's answers, the header as given.
TEST(TableSession, TheConsolesTextOfItsAdCells) {
  TableRun run({';', true, 1, {D::comma, G::none}}, ad::DecimalMark::comma);
  run.hand_over("n;AD\n1;273740\n2;600000,0\n", 7);
  EXPECT_EQ(run.out.text,
            "AD\nAD > 273740\n  x = 10.000000\nAD > 600000,0\n  无解，该 AD 值超出曲线范围\nAD > ");
}

TEST(TableSession, AFailedCopyStopsItNamingTheCsv) {
  TableRun run({',', false, 0, {}}, ad::DecimalMark::point);
  run.csv.fail_from = 0;
  run.hand_over("273740,a\n300000,b\n", 100);
  EXPECT_EQ(run.session.state(), ad::TableSession::State::stopped);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(run.err.text, 0, "src/main/page/*.cpp",
                                                "failed printing to CSV: Broken pipe (os error 32)"))
      << run.err.text;
  EXPECT_EQ(run.column.text, "") << "nothing answered after the failure";
}

}  // namespace
