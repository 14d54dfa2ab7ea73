// A table's shape, found from its first bytes as spreadsheet programs' import
// dialogs find it: the separator (tab, semicolon or comma; none for a single
// column, and a column of numbers with decimal commas, 499824,076, is one
// column, not two), whether the first row names the columns, which column
// holds the AD values (one whose header names AD, otherwise the one whose
// cells are most often numbers), and the number form of those cells. Where
// the cells do not settle the form (300.000 alone: three hundred, or three
// hundred thousand), it says so, with such a cell: never a guess.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "main/table/number_form.h"

namespace ad {

struct TableShape {
  char separator = '\0';            // '\t', ';' or ','; '\0': one column, a cell a line
  std::size_t columns = 1;          // cells in the sample's widest record
  bool header = false;              // the first record names the columns
  std::size_t ad_column = 0;        // from 0
  bool ad_named = false;            // the header names the AD column
  NumberForm form;                  // the form found; when unsettled, the first that fits
  bool form_settled = true;         // no two forms that read the AD cells read one of them differently
  std::vector<NumberForm> fitting;  // every form that reads each AD cell that is a number in some form
  std::string example;              // when unsettled: a cell that the fitting forms read differently
  std::vector<std::string> names;   // the first record's cells (cut at 64 bytes), as column names
};

// The shape of the table whose first bytes are `sample`: all of it when
// `whole`, otherwise a part that may end inside a record (which is left out).
// The separator is found, or `separator` when one is given ('\0' for none).
TableShape find_table_shape(std::string_view sample, bool whole,
                            std::optional<char> separator = std::nullopt);

// Whether a header cell names the AD column: "AD", in any case, alone or
// followed by anything but a letter ("AD值", "AD (mV)").
bool names_ad(std::string_view cell);

}  // namespace ad
