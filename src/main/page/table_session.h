// A table's run on a page: each record of a pasted or opened table read as
// it comes, its AD cell read in the table's number form and answered, a cell
// that is not one number in that form answered as input that is not a
// number (a "q" too: a table is data, and only a typed q ends a session).
// The writers it is given get, for each record, the AD cell's value as the
// line given and its answer (for a header, that it named the column); the
// table's copy (TableCsv), if any, gets every byte of the table as well.
//
// Only bounded state lives between pieces: a record of any length is
// answered in constant memory.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "main/dialogue/answer_writer.h"
#include "main/dialogue/dialogue.h"
#include "main/page/page_dialogue.h"
#include "main/page/table_csv.h"
#include "main/table/number_form.h"
#include "main/table/table_reader.h"
#include "portability/portability.h"

namespace ad {

// How a table is read: what the page found (table_sniffer.h) or the user chose.
struct TableChoice {
  char separator = '\0';      // '\0': one column, a cell a line
  bool header = false;        // the first record names the columns
  std::size_t ad_column = 0;  // from 0
  NumberForm form;
};

class TableSession final : private TableListener {
 public:
  enum class State : unsigned char {
    awaiting_input,  // more of the table may come
    stopped,         // a fatal stop ended it; its report is on error
  };
  // The rows below the header, by their answers.
  struct Counts {
    std::size_t rows = 0;
    std::size_t answered = 0;     // an x
    std::size_t invalid = 0;      // not a number in the table's form
    std::size_t no_solution = 0;  // outside the curve
  };

  // The console's text goes to output, each AD cell echoed after its prompt;
  // `answers` are the other writers, in the order they write, and `copy`
  // (one of them, or null) the table's copy. A report names thread 0.
  TableSession(StandardOutput output, StandardError error, TableChoice choice,
               std::span<AnswerWriter* const> answers, TableCsv* copy);
  // Takes bytes from the front of `input`, up to the end of the first
  // record that ends in them, or all of them; returns how many it took (all
  // of them once a fatal stop has ended the session).
  std::size_t take(std::string_view input);
  // The end of the table: a record not ended by a line feed is answered.
  State finish();
  State state() const { return state_; }
  const Counts& counts() const { return counts_; }

 private:
  void raw(std::string_view bytes) override;
  void value(std::string_view piece) override;
  void cell_end() override;
  void record_end(std::string_view line_end) override;
  void end_ad_cell();
  bool in_header() const { return choice_.header && record_ == 0; }
  void run(auto step, SourceLocation where = SourceLocation::current());

  PageDialogue page_;
  TableChoice choice_;
  TableCsv* copy_;
  TableReader reader_;
  CellNumberReader cell_reader_;
  State state_ = State::awaiting_input;
  Counts counts_;
  std::size_t record_ = 0;  // records ended, the header's included
  std::size_t cell_ = 0;    // cells of this record ended
};

}  // namespace ad
