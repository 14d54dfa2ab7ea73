// Cells read in each number form, against strtod of the number the form
// means (written by hand in the table): grouping by threes, a decimal point
// or comma, white space around, and every way to get them wrong; a cell in
// pieces of every size reads as it does whole.
#include "main/table/number_form.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using ad::NumberForm;
using D = NumberForm::Decimal;
using G = NumberForm::Grouping;

struct Case {
  std::string cell;
  NumberForm form;
  const char* means;  // the number in the calculator's grammar, or nullptr for none
};

const Case cases[] = {
    {"300000", {D::point, G::none}, "300000"},
    {"300000", {D::comma, G::point}, "300000"},
    {"499824,076", {D::comma, G::none}, "499824.076"},
    {"499824,076", {D::point, G::none}, nullptr},
    {"499824,076", {D::point, G::comma}, nullptr},  // a first group of six
    {"300.000", {D::point, G::none}, "300.000"},
    {"300.000", {D::comma, G::point}, "300000"},
    {"300,000", {D::point, G::comma}, "300000"},
    {"1,234,567.5", {D::point, G::comma}, "1234567.5"},
    {"1.234.567,5", {D::comma, G::point}, "1234567.5"},
    {"-1.234,5e2", {D::comma, G::point}, "-1234.5e2"},
    {"1 234 567,5", {D::comma, G::space}, "1234567.5"},
    {" 1 234 ", {D::comma, G::space}, "1234"},
    {"1\xC2\xA0"
     "234,5",
     {D::comma, G::no_break_space},
     "1234.5"},
    {"1\xE2\x80\xAF"
     "234,5",
     {D::comma, G::narrow_no_break_space},
     "1234.5"},
    {"1'234'567.5", {D::point, G::apostrophe}, "1234567.5"},
    {"\xE3\x80\x80"
     "1,234.5\xE3\x80\x80",
     {D::point, G::comma},
     "1234.5"},
    {"1,23", {D::point, G::comma}, nullptr},      // a last group of two
    {"1,2345", {D::point, G::comma}, nullptr},    // of four
    {"1234,567", {D::point, G::comma}, nullptr},  // a first group of four
    {",123", {D::point, G::comma}, nullptr},      // a mark before any digit
    {"1,", {D::point, G::comma}, nullptr},        // after the last
    {"1,,234", {D::point, G::comma}, nullptr},
    {"1.5,234", {D::point, G::comma}, nullptr},  // grouping after the decimal mark
    {"1,5", {D::point, G::none}, nullptr},       // the other mark
    {"1.5", {D::comma, G::none}, nullptr},
    {"1,5,5", {D::comma, G::none}, nullptr},  // two decimal marks
    {"1 234", {D::point, G::none}, nullptr},  // white space inside, with no grouping
    {"12 34", {D::point, G::space}, nullptr},
    {"1 234 5", {D::comma, G::space}, nullptr},
    {"1,5e3", {D::comma, G::none}, "1.5e3"},
    {"inf", {D::comma, G::point}, "inf"},
    {"\n300000\n", {D::point, G::none}, "300000"},  // a quoted cell's line breaks: white space
    {"300\n000", {D::point, G::none}, nullptr},
    {"300,000", {D::comma, G::point}, "300.000"},
};

std::string form_name(NumberForm form) {
  return std::string(form.decimal == D::point ? "point" : "comma") + "/" +
         std::to_string(static_cast<int>(form.grouping));
}

TEST(NumberForm, CellsInEachFormAgainstStrtod) {
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.cell.size(); ++piece) {
      ad::CellNumberReader reader(c.form);
      for (std::size_t at = 0; at < c.cell.size(); at += piece) {
        reader.add(std::string_view(c.cell).substr(at, piece));
      }
      const ad::ScannedLine line = reader.finish();
      const std::string context = testing::PrintToString(c.cell) + " as " + form_name(c.form) +
                                  ", pieces of " + std::to_string(piece);
      if (c.means == nullptr) {
        EXPECT_EQ(line.kind, ad::ScannedLine::Kind::not_a_number) << context;
        continue;
      }
      ASSERT_EQ(line.kind, ad::ScannedLine::Kind::number) << context;
      EXPECT_EQ(line.value, std::strtod(c.means, nullptr)) << context;
    }
  }
}

// A reader reads one cell after another: nothing of one is left for the next.
TEST(NumberForm, EachCellAfresh) {
  ad::CellNumberReader reader({D::comma, G::point});
  reader.add("1.2");
  EXPECT_EQ(reader.finish().kind, ad::ScannedLine::Kind::not_a_number);
  reader.add("1.234,5");
  const ad::ScannedLine line = reader.finish();
  EXPECT_EQ(line.kind, ad::ScannedLine::Kind::number);
  EXPECT_EQ(line.value, 1234.5);
  reader.add("q");
  EXPECT_EQ(reader.finish().kind, ad::ScannedLine::Kind::quit);
}

TEST(NumberForm, EveryListedFormIsSensibleAndListedOnce) {
  for (std::size_t i = 0; i < ad::number_forms.size(); ++i) {
    EXPECT_TRUE(ad::number_forms[i].sensible());
    for (std::size_t j = i + 1; j < ad::number_forms.size(); ++j) {
      EXPECT_FALSE(ad::number_forms[i] == ad::number_forms[j]);
    }
  }
  EXPECT_EQ(ad::number_forms.front(), NumberForm::grammar());
}

}  // namespace
