// A table's shape found from its first bytes: tables as LibreOffice and
// Excel write them (CSV UTF-8, a de-DE semicolon CSV, tab-separated text),
// single columns, and the cells that do not settle their number form.
#include "main/table/table_sniffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ad::NumberForm;
using D = NumberForm::Decimal;
using G = NumberForm::Grouping;

// One table and the shape expected of it. A separator of '\0' stands for a single column, and
// ad_column counts from 0.
struct Case {
  const char* name;
  std::string sample;
  char separator;
  bool header;
  std::size_t ad_column;
  bool settled;
  NumberForm form;  // when settled
};

// What settles a form: in 300.000,5 the point groups and the comma must be the decimal sign;
// 1,234,567 repeats its comma, so that one can only group; 499824,076 has six digits before its
// comma, so that one can only be decimal. 300.000 alone reads as 300 or as 300000 and stays open.
const Case cases[] = {
    {"CSV UTF-8 of an en-US sheet",
     "\xEF\xBB\xBF日期,样品,AD,备注\r\n2026-12-01,A,300000.5,\r\n2026-12-02,B,273740,\"x, y\"\r\n",
     ',',
     true,
     2,
     true,
     {D::point, G::none}},
    {"a de-DE semicolon CSV",
     "Datum;Probe;AD;Notiz\r\n01.12.2026;A;300.000,5;\r\n02.12.2026;B;273.740;ok\r\n",
     ';',
     true,
     2,
     true,
     {D::comma, G::point}},
    {"tab-separated, no header naming AD, AD found as the numeric column",
     "样品\t值\t备注\nA\t300000\tx\nB\t273740\ty\nC\t169386\tz\n",
     '\t',
     true,
     1,
     true,
     {D::point, G::none}},
    {"a header that names AD among others",
     "id,ad (mV),note\n1,300000,a\n2,273740,b\n",
     ',',
     true,
     1,
     true,
     {D::point, G::none}},
    {"a column of decimal commas is one column",
     "499824,076\n300000,5\n273740\n",
     '\0',
     false,
     0,
     true,
     {D::comma, G::none}},
    {"a column grouped by commas is one column",
     "1,234,567\n300,000\n",
     '\0',
     false,
     0,
     true,
     {D::point, G::comma}},
    {"a column of 300.000 alone does not settle its form", "300.000\n273.740\n", '\0', false, 0, false, {}},
    {"nor does 300,000 alone", "AD\n300,000\n", '\0', true, 0, false, {}},
    {"a single column of the calculator's own",
     "300000\n12abc\n-1e3\n",
     '\0',
     false,
     0,
     true,
     {D::point, G::none}},
    {"integers in a semicolon table: the decimal comma of its countries",
     "AD;n\n300000;1\n273740;2\n",
     ';',
     true,
     0,
     true,
     {D::comma, G::none}},
    {"grouped by no-break spaces",
     "AD\tn\n1\xC2\xA0"
     "234,5\t1\n300\xC2\xA0"
     "000\t2\n",
     '\t',
     true,
     0,
     true,
     {D::comma, G::no_break_space}},
};

TEST(TableSniffer, ShapesOfTables) {
  for (const Case& c : cases) {
    // True says that the sample is the whole input, so its last record counts even without a line
    // end; the cut sample further down passes false.
    const ad::TableShape shape = ad::find_table_shape(c.sample, true);
    EXPECT_EQ(shape.separator, c.separator) << c.name;
    EXPECT_EQ(shape.header, c.header) << c.name;
    EXPECT_EQ(shape.ad_column, c.ad_column) << c.name;
    EXPECT_EQ(shape.form_settled, c.settled) << c.name;
    // The form is compared only when settled, so the {} in the unsettled cases is never read.
    if (c.settled) {
      EXPECT_EQ(shape.form, c.form) << c.name << ": decimal " << static_cast<int>(shape.form.decimal)
                                    << ", grouping " << static_cast<int>(shape.form.grouping);
    } else {
      // An unsettled column must still give a cell to show as an example and at least two forms
      // that fit it, as 300.000 fits both a decimal and a grouping point.
      EXPECT_FALSE(shape.example.empty()) << c.name;
      EXPECT_GE(shape.fitting.size(), 2U) << c.name;
    }
  }
}

// A sample cut inside a record leaves that record out.
TEST(TableSniffer, ASampleCutInsideARecord) {
  // Here 2737 could be the start of 273740;2, and taken as a record it would have one field where
  // the others have two.
  const ad::TableShape shape = ad::find_table_shape("AD;n\n300000;1\n2737", false);
  EXPECT_EQ(shape.separator, ';');
  EXPECT_EQ(shape.names, (std::vector<std::string>{"AD", "n"}));
}

TEST(TableSniffer, NamesAd) {
  // Case and surrounding spaces don't matter, and AD may be followed by a space, an underscore or
  // 值. An ASCII letter right after it makes another word, as in ADC, and AD must come first, so "x
  // AD" fails.
  for (const char* name : {"AD", "ad", " Ad ", "AD值", "AD (mV)", "AD_1"}) {
    EXPECT_TRUE(ad::names_ad(name)) << name;
  }
  for (const char* name : {"ADC", "add", "A", "", "x AD", "Date"}) {
    EXPECT_FALSE(ad::names_ad(name)) << name;
  }
}

}  // namespace
