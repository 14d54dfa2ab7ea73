#include "main/page/table_session.h"

namespace ad {
TableSession::TableSession(StandardOutput output, StandardError error, TableChoice choice,
                           std::span<AnswerWriter* const> answers, TableCsv* copy)
    : page_(output, error, answers),
      choice_(choice),
      copy_(copy),
      reader_(choice.separator),
      cell_reader_(choice.form) {}

// Runs a step; a failure in it stops the session, reported.
void TableSession::run(auto step, SourceLocation where) {
  if (!page_.run(step, where)) {
    state_ = State::stopped;
  }
}

std::size_t TableSession::take(std::string_view input) {
  std::size_t taken = input.size();
  if (state_ == State::awaiting_input) {
    run([&] {
      taken = reader_.read_record(input, *this);
      page_.out().flush();  // the echo of a record not yet ended goes on as it comes
    });
  }
  return state_ == State::awaiting_input ? taken : input.size();
}

TableSession::State TableSession::finish() {
  if (state_ == State::awaiting_input) {
    run([&] { reader_.finish(*this); });
  }
  return state_;
}

void TableSession::raw(std::string_view bytes) {
  if (copy_ != nullptr) {
    copy_->raw(bytes);
  }
}

void TableSession::value(std::string_view piece) {
  if (cell_ != choice_.ad_column) {
    return;
  }
  if (!in_header()) {
    cell_reader_.add(piece);
  }
  page_.dialogue().given(piece);
}

void TableSession::cell_end() {
  if (cell_ == choice_.ad_column) {
    end_ad_cell();
  }
  ++cell_;
}

// A record with fewer cells than the AD column's is given empty ones up to
// it, so that every row has its answer in the same column.
void TableSession::record_end(std::string_view /*line_end*/) {
  for (; cell_ <= choice_.ad_column; ++cell_) {
    raw(std::string_view(&choice_.separator, 1));
    if (cell_ == choice_.ad_column) {
      end_ad_cell();
    }
  }
  if (copy_ != nullptr) {
    copy_->record_end();
  }
  cell_ = 0;
  ++record_;
}

// The AD cell has ended: answered, or in the header, the column named.
void TableSession::end_ad_cell() {
  if (in_header()) {
    page_.dialogue().named();
    return;
  }
  ScannedLine line = cell_reader_.finish();
  if (line.kind == ScannedLine::Kind::quit) {
    line.kind = ScannedLine::Kind::not_a_number;  // a table's q is data
  }
  const Answer answer = page_.dialogue().answer(line);
  ++counts_.rows;
  counts_.answered += answer.kind == Answer::Kind::x ? 1 : 0;
  counts_.invalid += answer.kind == Answer::Kind::not_a_number ? 1 : 0;
  counts_.no_solution += answer.kind == Answer::Kind::no_solution ? 1 : 0;
}

}  // namespace ad
