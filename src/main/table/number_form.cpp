#include "main/table/number_form.h"

namespace ad {
namespace {

std::string_view grouping_mark(NumberForm::Grouping grouping) {
  switch (grouping) {
    case NumberForm::Grouping::none:
      return {};
    case NumberForm::Grouping::comma:
      return ",";
    case NumberForm::Grouping::point:
      return ".";
    case NumberForm::Grouping::space:
      return " ";
    case NumberForm::Grouping::no_break_space:
      return "\xC2\xA0";
    case NumberForm::Grouping::narrow_no_break_space:
      return "\xE2\x80\xAF";
    case NumberForm::Grouping::apostrophe:
      return "'";
  }
  return {};
}

// A space of some kind: where it is no grouping mark, it is white space, as
// around a typed number.
bool is_space_mark(NumberForm::Grouping grouping) {
  return grouping == NumberForm::Grouping::space || grouping == NumberForm::Grouping::no_break_space ||
         grouping == NumberForm::Grouping::narrow_no_break_space;
}

bool is_digit(char byte) { return byte >= '0' && byte <= '9'; }

}  // namespace

CellNumberReader::CellNumberReader(NumberForm form) : form_(form), mark_(grouping_mark(form.grouping)) {}

void CellNumberReader::add(std::string_view piece) {
  for (const char byte : piece) {
    if (rejected_) {
      return;
    }
    take(byte);
  }
}

void CellNumberReader::take(char byte) {
  if (held_ > 0) {
    if (byte == mark_[held_]) {
      if (++held_ == mark_.size()) {
        held_ = 0;
        take_grouping_mark();
      }
      return;
    }
    const std::string_view held = mark_.substr(0, held_);
    held_ = 0;
    for (const char h : held) {
      take_other(h);
    }
  }
  if (mark_pending_) {
    take_after_mark(byte);
    return;
  }
  if (!mark_.empty() && byte == mark_.front()) {
    if (mark_.size() == 1) {
      take_grouping_mark();
    } else {
      held_ = 1;
    }
    return;
  }
  take_other(byte);
}

// A grouping mark counts as one between two integer digits alone: it waits
// for the byte after it.
void CellNumberReader::take_grouping_mark() {
  if (in_integer_ && seen_digit_) {
    mark_pending_ = true;
  } else if (is_space_mark(form_.grouping)) {
    emit(mark_);
  } else {
    reject();
  }
}

// The byte after a grouping mark: a digit makes it one, checked against the
// group before it (one to three digits first, then three).
void CellNumberReader::take_after_mark(char byte) {
  mark_pending_ = false;
  if (is_digit(byte)) {
    if (grouped_ ? digits_in_group_ != 3 : (digits_in_group_ < 1 || digits_in_group_ > 3)) {
      reject();
      return;
    }
    grouped_ = true;
    digits_in_group_ = 0;
    take_other(byte);
    return;
  }
  if (!is_space_mark(form_.grouping)) {
    reject();
    return;
  }
  end_integer();
  emit(mark_);
  take(byte);
}

void CellNumberReader::take_other(char byte) {
  const char decimal = form_.decimal == NumberForm::Decimal::point ? '.' : ',';
  if (is_digit(byte)) {
    if (in_integer_) {
      seen_digit_ = true;
      ++digits_in_group_;
    }
    emit(std::string_view(&byte, 1));
  } else if (byte == decimal) {
    end_integer();
    emit(".");
  } else if (byte == '.' || byte == ',') {
    reject();  // the other mark, where it is no grouping mark of the form
  } else {
    if (seen_digit_) {
      end_integer();
    }
    // A line feed inside a quoted cell: white space, never a line's end.
    emit(byte == '\n' ? std::string_view("\v") : std::string_view(&byte, 1));
  }
}

// The integer digits have ended: their last group, if grouped, has three.
void CellNumberReader::end_integer() {
  if (in_integer_ && grouped_ && digits_in_group_ != 3) {
    reject();
  }
  in_integer_ = false;
}

void CellNumberReader::emit(std::string_view bytes) {
  for (const char byte : bytes) {
    if (out_size_ == out_.size()) {
      std::string_view full(out_.data(), out_size_);
      scanner_.scan(full);
      out_size_ = 0;
    }
    out_[out_size_++] = byte;
  }
}

ScannedLine CellNumberReader::finish() {
  if (!rejected_ && held_ > 0) {
    const std::string_view held = mark_.substr(0, held_);
    held_ = 0;
    for (const char h : held) {
      take_other(h);
    }
  }
  if (!rejected_ && mark_pending_) {
    mark_pending_ = false;
    if (is_space_mark(form_.grouping)) {
      end_integer();
      emit(mark_);
    } else {
      reject();
    }
  }
  end_integer();
  std::string_view rest(out_.data(), out_size_);
  scanner_.scan(rest);
  const ScannedLine line = rejected_ ? ScannedLine{} : scanner_.meaning();
  *this = CellNumberReader(form_);
  return line;
}

ScannedLine read_cell(std::string_view cell, NumberForm form) {
  CellNumberReader reader(form);
  reader.add(cell);
  return reader.finish();
}

}  // namespace ad
