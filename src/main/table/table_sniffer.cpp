#include "main/table/table_sniffer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <optional>

#include "main/table/table_reader.h"

namespace ad {
namespace {

// Records of the sample, their cells cut to this many bytes (a cell longer is
// no value anyone types, and is read as far as it goes; a character the cut
// would part is left out whole), this many at most.
constexpr std::size_t cell_bytes = 64;
constexpr std::size_t most_records = 1000;

using Record = std::vector<std::string>;

class Collector final : public TableListener {
 public:
  void raw(std::string_view /*bytes*/) override {}
  void value(std::string_view piece) override {
    std::string& cell = current_.back();
    if (cut_) {
      return;
    }
    if (cell.size() + piece.size() <= cell_bytes) {
      cell.append(piece);
      return;
    }
    std::size_t take = cell_bytes - cell.size();
    while (take > 0 && (static_cast<unsigned char>(piece[take]) & 0xC0) == 0x80) {
      --take;  // the cut would part a character: it is left out
    }
    cell.append(piece.substr(0, take));
    cut_ = true;
  }
  void cell_end() override {
    current_.emplace_back();
    cut_ = false;
  }
  void record_end(std::string_view /*line_end*/) override {
    current_.pop_back();  // the cell that the last cell's end began
    if (records_.size() < most_records) {
      records_.push_back(std::move(current_));
    }
    current_ = Record(1);
  }
  std::vector<Record> take() { return std::move(records_); }
  bool full() const { return records_.size() == most_records; }

 private:
  Record current_ = Record(1);  // its last cell is the one being read
  bool cut_ = false;            // the cell being read is cut
  std::vector<Record> records_;
};

// The sample's first records, read no further than they go.
std::vector<Record> records_of(std::string_view sample, bool whole, char separator) {
  TableReader reader(separator);
  Collector collector;
  while (!sample.empty() && !collector.full()) {
    sample.remove_prefix(reader.read_record(sample, collector));
  }
  if (whole && !collector.full()) {
    reader.finish(collector);
  }
  return collector.take();
}

bool is_blank(const Record& record) {
  return record.size() == 1 && record[0].find_first_not_of(" \t\r") == std::string::npos;
}

bool same(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

std::optional<double> number_in(std::string_view cell, NumberForm form) {
  const ScannedLine line = read_cell(cell, form);
  return line.kind == ScannedLine::Kind::number ? std::optional<double>(line.value) : std::nullopt;
}

bool is_number_in_some_form(std::string_view cell) {
  return std::any_of(number_forms.begin(), number_forms.end(),
                     [&](NumberForm form) { return number_in(cell, form).has_value(); });
}

// How many records have the commonest count of cells, and that count.
std::pair<std::size_t, std::size_t> commonest_width(const std::vector<Record>& records) {
  std::vector<std::size_t> widths;
  for (const Record& record : records) {
    if (!is_blank(record)) {
      widths.push_back(record.size());
    }
  }
  std::sort(widths.begin(), widths.end());
  std::pair<std::size_t, std::size_t> best{0, 1};
  for (std::size_t at = 0; at < widths.size();) {
    const std::size_t next =
        static_cast<std::size_t>(std::upper_bound(widths.begin(), widths.end(), widths[at]) - widths.begin());
    if (next - at > best.first) {
      best = {next - at, widths[at]};
    }
    at = next;
  }
  return best;
}

// Every line, whole, one number in a form that writes commas: a column of
// numbers with decimal commas (or grouped by commas), not a table.
bool commas_are_numbers(const std::vector<Record>& lines) {
  std::size_t numbers = 0;
  for (const Record& line : lines) {
    if (is_blank(line) || line.empty()) {
      continue;
    }
    if (!is_number_in_some_form(line[0])) {
      return false;
    }
    numbers += line[0].find(',') != std::string::npos ? 1 : 0;
  }
  return numbers > 0;
}

// The separator whose records are most alike in width, at least two cells
// wide in four records of five; none when no separator makes a table.
char find_separator(std::string_view sample, bool whole) {
  char best = '\0';
  double best_share = 0.8;
  for (const char separator : {'\t', ';', ','}) {
    const std::vector<Record> records = records_of(sample, whole, separator);
    const auto [count, width] = commonest_width(records);
    const auto nonblank = static_cast<std::size_t>(
        std::count_if(records.begin(), records.end(), [](const Record& r) { return !is_blank(r); }));
    const double share = nonblank == 0 ? 0.0 : static_cast<double>(count) / static_cast<double>(nonblank);
    if (width >= 2 && share >= best_share && !(share == best_share && best != '\0')) {
      if (separator == ',' && commas_are_numbers(records_of(sample, whole, '\0'))) {
        continue;
      }
      best = separator;
      best_share = share;
    }
  }
  return best;
}

// The column most often a number, below the first record (or in all, for a
// table of one record).
std::size_t most_numeric_column(const std::vector<Record>& records, std::size_t columns) {
  std::size_t best = 0;
  std::size_t best_count = 0;
  for (std::size_t column = 0; column < columns; ++column) {
    std::size_t count = 0;
    for (std::size_t at = records.size() > 1 ? 1 : 0; at < records.size(); ++at) {
      count += column < records[at].size() && is_number_in_some_form(records[at][column]) ? 1 : 0;
    }
    if (count > best_count) {
      best = column;
      best_count = count;
    }
  }
  return best;
}

void find_header_and_column(const std::vector<Record>& records, TableShape& shape) {
  if (records.empty()) {
    return;
  }
  const Record& first = records.front();
  for (std::size_t column = 0; column < first.size(); ++column) {
    if (names_ad(first[column])) {
      shape.header = shape.ad_named = true;
      shape.ad_column = column;
      return;
    }
  }
  if (shape.separator == '\0') {
    return;  // a single column keeps its first line: a value, unless it names AD
  }
  shape.ad_column = most_numeric_column(records, shape.columns);
  const bool first_is_number =
      shape.ad_column < first.size() && is_number_in_some_form(first[shape.ad_column]);
  shape.header = records.size() > 1 && !first_is_number;
}

// Which of the sensible forms to show when every fitting form reads every
// cell alike: one whose decimal mark the cells write, and whose grouping they
// write (or none); otherwise the decimal mark of the separator's countries.
NumberForm preferred(const std::vector<NumberForm>& fitting, const std::vector<std::string_view>& cells,
                     char separator) {
  const auto writes = [&](std::string_view mark) {
    return !mark.empty() && std::any_of(cells.begin(), cells.end(), [&](std::string_view cell) {
      return cell.find(mark) != std::string_view::npos;
    });
  };
  const auto score = [&](NumberForm form) {
    const bool comma = form.decimal == NumberForm::Decimal::comma;
    const std::string_view marks[] = {"", ",", ".", " ", "\xC2\xA0", "\xE2\x80\xAF", "'"};
    const bool grouping_written = writes(marks[static_cast<int>(form.grouping)]);
    return 8 * static_cast<int>(writes(comma ? "," : ".")) + 4 * static_cast<int>(grouping_written) +
           2 * static_cast<int>(form.grouping == NumberForm::Grouping::none) +
           static_cast<int>(comma == (separator == ';'));
  };
  return *std::max_element(fitting.begin(), fitting.end(),
                           [&](NumberForm a, NumberForm b) { return score(a) < score(b); });
}

// A cell read in every form, once: its value in each, in number_forms' order.
using Readings = std::array<std::optional<double>, number_forms.size()>;

std::optional<double> reading(const Readings& readings, NumberForm form) {
  const auto at = std::find(number_forms.begin(), number_forms.end(), form) - number_forms.begin();
  return readings[static_cast<std::size_t>(at)];
}

// Whether `form` reads the cell as the calculator's own grammar does: the
// same number, or no number alike.
bool reads_as_grammar(const Readings& readings, NumberForm form) {
  const std::optional<double> own = readings[0];
  const std::optional<double> value = reading(readings, form);
  return own.has_value() == value.has_value() && (!own || same(*own, *value));
}

// A form other than the grammar is one to consider only where at least half
// the cells need it: it reads them, and the grammar reads them otherwise or
// not at all. A few odd cells in a column of the calculator's own numbers
// change nothing: they are answered as not a number.
bool has_evidence(NumberForm form, const std::vector<Readings>& cells) {
  const auto needing = std::count_if(cells.begin(), cells.end(), [&](const Readings& cell) {
    return reading(cell, form).has_value() && !reads_as_grammar(cell, form);
  });
  return needing > 0 && 2 * static_cast<std::size_t>(needing) >= cells.size();
}

// The forms to choose among: the grammar and the forms the cells need, those
// of them that read the most cells; or, where no cell needs another form,
// every form that reads each cell as the grammar does.
std::vector<NumberForm> candidate_forms(const std::vector<Readings>& cells) {
  std::vector<NumberForm> candidates{NumberForm::grammar()};
  std::copy_if(number_forms.begin() + 1, number_forms.end(), std::back_inserter(candidates),
               [&](NumberForm form) { return has_evidence(form, cells); });
  if (candidates.size() == 1) {
    candidates.clear();
    std::copy_if(number_forms.begin(), number_forms.end(), std::back_inserter(candidates),
                 [&](NumberForm form) {
                   return std::all_of(cells.begin(), cells.end(),
                                      [&](const Readings& c) { return reads_as_grammar(c, form); });
                 });
    return candidates;
  }
  const auto read = [&](NumberForm form) {
    return std::count_if(cells.begin(), cells.end(),
                         [&](const Readings& c) { return reading(c, form).has_value(); });
  };
  const auto most = read(*std::max_element(candidates.begin(), candidates.end(),
                                           [&](NumberForm a, NumberForm b) { return read(a) < read(b); }));
  std::erase_if(candidates, [&](NumberForm form) { return read(form) != most; });
  return candidates;
}

// The AD cells that are a number in some form, each read in every form.
void read_ad_cells(const std::vector<Record>& records, const TableShape& shape,
                   std::vector<std::string_view>& cells, std::vector<Readings>& readings) {
  for (std::size_t at = shape.header ? 1 : 0; at < records.size(); ++at) {
    if (shape.ad_column >= records[at].size()) {
      continue;
    }
    Readings cell;
    for (std::size_t form = 0; form < number_forms.size(); ++form) {
      cell[form] = number_in(records[at][shape.ad_column], number_forms[form]);
    }
    if (std::any_of(cell.begin(), cell.end(), [](const std::optional<double>& v) { return v.has_value(); })) {
      cells.push_back(records[at][shape.ad_column]);
      readings.push_back(cell);
    }
  }
}

void find_form(const std::vector<Record>& records, TableShape& shape) {
  std::vector<std::string_view> cells;
  std::vector<Readings> readings;
  read_ad_cells(records, shape, cells, readings);
  shape.fitting = candidate_forms(readings);
  for (std::size_t at = 0; at < readings.size(); ++at) {
    const std::optional<double> first = reading(readings[at], shape.fitting.front());
    for (const NumberForm form : shape.fitting) {
      const std::optional<double> value = reading(readings[at], form);
      if (value.has_value() != first.has_value() || (value && !same(*value, *first))) {
        shape.form_settled = false;
        shape.example = std::string(cells[at]);
        shape.form = shape.fitting.front();
        return;
      }
    }
  }
  shape.form = preferred(shape.fitting, cells, shape.separator);
}

}  // namespace

bool names_ad(std::string_view cell) {
  const std::size_t start = cell.find_first_not_of(" \t");
  if (start == std::string_view::npos || cell.size() - start < 2) {
    return false;
  }
  cell.remove_prefix(start);
  if ((cell[0] != 'A' && cell[0] != 'a') || (cell[1] != 'D' && cell[1] != 'd')) {
    return false;
  }
  const char next = cell.size() > 2 ? cell[2] : ' ';
  return !((next >= 'A' && next <= 'Z') || (next >= 'a' && next <= 'z'));
}

TableShape find_table_shape(std::string_view sample, bool whole, std::optional<char> separator) {
  TableShape shape;
  shape.separator = separator ? *separator : find_separator(sample, whole);
  const std::vector<Record> records = records_of(sample, whole, shape.separator);
  for (const Record& record : records) {
    shape.columns = std::max(shape.columns, record.size());
  }
  if (!records.empty()) {
    shape.names = records.front();
  }
  find_header_and_column(records, shape);
  find_form(records, shape);
  return shape;
}

}  // namespace ad
