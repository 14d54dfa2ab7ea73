// The cells of a table as its bytes come, in pieces of any size: records
// end at a line feed (a CR just before it belongs to the line end), cells at
// the separator; a cell that starts with a quote is quoted (RFC 4180): a
// separator or a line end inside it is the cell's, and two quotes are one.
// Spreadsheets' leniencies are kept: a quote inside an unquoted cell is a
// character of it, and text after a quoted cell's closing quote is the
// cell's too. A byte-order mark at the start is the file's, not a cell's.
//
// What it reads, it hands to a TableListener in order: each cell's bytes as
// given (quotes included) and its value (quotes taken off), the cell's end,
// and the record's end with its line end's bytes as given. Only bounded state
// lives between pieces: a cell of any length costs no memory.
#pragma once

#include <cstddef>
#include <string_view>

namespace ad {

class TableListener {
 public:
  TableListener() = default;
  TableListener(const TableListener&) = delete;
  TableListener& operator=(const TableListener&) = delete;

  // Bytes of the table as given: a cell's, or a separator.
  virtual void raw(std::string_view bytes) = 0;
  // More of the current cell's value.
  virtual void value(std::string_view piece) = 0;
  // The current cell has ended; its raw bytes have all been given.
  virtual void cell_end() = 0;
  // The record has ended, after the last cell's end: `line_end` is its line
  // end's bytes as given ("\r\n", "\n", or nothing at the input's end).
  virtual void record_end(std::string_view line_end) = 0;

 protected:
  ~TableListener() = default;
};

class TableReader {
 public:
  // `separator` parts the cells; '\0' for none: each line is one cell, taken
  // as it is (a quote is a character like any other).
  explicit TableReader(char separator) : separator_(separator) {}
  // Reads all of `bytes`.
  void read(std::string_view bytes, TableListener& listener);
  // Reads from the front of `bytes` up to the end of the first record that
  // ends in them, or all of them; returns how many it read.
  std::size_t read_record(std::string_view bytes, TableListener& listener);
  // The end of the input: a record not ended by a line feed ends here.
  void finish(TableListener& listener);
  // Records ended so far.
  std::size_t records() const { return records_; }
  char separator() const { return separator_; }

 private:
  enum class Phase : unsigned char {
    cell_start,       // nothing of the cell yet
    unquoted,         // in an unquoted cell
    quoted,           // inside a quoted cell's quotes
    quote_in_quoted,  // a quote inside quotes: the end, or the first of two
  };

  const char* step(const char* p, const char* end, TableListener& listener);
  const char* take_run(const char* p, const char* end, TableListener& listener);
  const char* take_end_of_run(const char* q, const char* end, TableListener& listener);
  void end_cell(TableListener& listener);
  void end_record(std::string_view line_end, TableListener& listener);
  void flush_cr(TableListener& listener);

  char separator_;
  Phase phase_ = Phase::cell_start;
  bool in_record_ = false;
  bool held_cr_ = false;          // a CR, which a line feed may follow
  bool record_ended_ = false;     // since read_record began
  std::size_t mark_matched_ = 0;  // bytes of a byte-order mark seen at the start; 3 once past it
  std::size_t records_ = 0;
};

}  // namespace ad
