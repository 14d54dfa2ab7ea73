// Numbers as a country writes them in a table: a decimal point or comma, and
// the integer digits perhaps grouped by threes (1,234,567.5; 1.234.567,5;
// 1 234 567,5 with a space, a no-break space or a narrow no-break space;
// 1'234'567.5). A cell is read into the calculator's own grammar (a point,
// no grouping) and then scanned as a typed line is: white space around it,
// signs, exponents, inf and nan as the grammar has them. It is a number only
// when it reads as one number in its form: groups of three after a first of
// one to three digits, no grouping after the decimal mark, one mark.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "main/lines/line_scanner.h"

namespace ad {

struct NumberForm {
  enum class Decimal : unsigned char { point, comma };
  enum class Grouping : unsigned char {
    none,
    comma,
    point,
    space,
    no_break_space,
    narrow_no_break_space,
    apostrophe
  };
  Decimal decimal = Decimal::point;
  Grouping grouping = Grouping::none;

  bool operator==(const NumberForm&) const = default;
  // The calculator's own: a point, no grouping.
  static constexpr NumberForm grammar() { return {}; }
  // A form makes sense when its grouping is not its decimal mark.
  constexpr bool sensible() const {
    return !((decimal == Decimal::point && grouping == Grouping::point) ||
             (decimal == Decimal::comma && grouping == Grouping::comma));
  }
};

// Every sensible form, the grammar's first.
inline constexpr std::array<NumberForm, 12> number_forms = {{
    {NumberForm::Decimal::point, NumberForm::Grouping::none},
    {NumberForm::Decimal::comma, NumberForm::Grouping::none},
    {NumberForm::Decimal::point, NumberForm::Grouping::comma},
    {NumberForm::Decimal::comma, NumberForm::Grouping::point},
    {NumberForm::Decimal::point, NumberForm::Grouping::space},
    {NumberForm::Decimal::comma, NumberForm::Grouping::space},
    {NumberForm::Decimal::point, NumberForm::Grouping::no_break_space},
    {NumberForm::Decimal::comma, NumberForm::Grouping::no_break_space},
    {NumberForm::Decimal::point, NumberForm::Grouping::narrow_no_break_space},
    {NumberForm::Decimal::comma, NumberForm::Grouping::narrow_no_break_space},
    {NumberForm::Decimal::point, NumberForm::Grouping::apostrophe},
    {NumberForm::Decimal::comma, NumberForm::Grouping::apostrophe},
}};

// One cell's value, in pieces as they come, read in a number form: what it
// means as the prompt loop would take it, had it been typed in the grammar.
// Only bounded state lives between pieces. A line feed inside the cell (a
// quoted cell over several lines) is white space, as it would be around a
// typed number, never the end of a line.
class CellNumberReader {
 public:
  explicit CellNumberReader(NumberForm form);
  void add(std::string_view piece);
  // What the cell means; the reader is then ready for the next cell.
  ScannedLine finish();

 private:
  void take(char byte);
  void take_other(char byte);
  void take_grouping_mark();
  void take_after_mark(char byte);
  void end_integer();
  void emit(std::string_view bytes);
  void reject() { rejected_ = true; }

  NumberForm form_;
  std::string_view mark_;  // the grouping mark's bytes
  LineScanner scanner_;
  std::array<char, 256> out_;  // bytes for the scanner, given it when full
  std::size_t out_size_ = 0;
  std::size_t held_ = 0;       // bytes held of a grouping mark of two or three bytes
  bool mark_pending_ = false;  // a whole grouping mark, which only a digit after it makes one
  bool seen_digit_ = false;    // the integer part has begun
  bool in_integer_ = true;     // no decimal mark, nor anything else after the integer digits, yet
  bool grouped_ = false;       // a grouping mark was seen between digits
  bool rejected_ = false;
  unsigned digits_in_group_ = 0;  // integer digits since the last grouping mark (or the start)
};

// A whole cell, read in a form.
ScannedLine read_cell(std::string_view cell, NumberForm form);

}  // namespace ad
