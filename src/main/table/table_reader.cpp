#include "main/table/table_reader.h"

namespace ad {
namespace {

constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

}  // namespace

void TableReader::read(std::string_view bytes, TableListener& listener) {
  while (!bytes.empty()) {
    bytes.remove_prefix(read_record(bytes, listener));
  }
}

std::size_t TableReader::read_record(std::string_view bytes, TableListener& listener) {
  record_ended_ = false;
  const char* p = bytes.data();
  const char* const end = p + bytes.size();
  while (mark_matched_ < byte_order_mark.size() && p != end) {
    if (*p != byte_order_mark[mark_matched_]) {
      // Not a mark after all: what was held is the table's.
      const std::string_view held = byte_order_mark.substr(0, mark_matched_);
      mark_matched_ = byte_order_mark.size();
      for (const char* h = held.data(); h != held.data() + held.size();) {
        h = step(h, held.data() + held.size(), listener);
      }
      break;
    }
    ++mark_matched_;
    ++p;
  }
  while (p != end && !record_ended_) {
    p = step(p, end, listener);
  }
  return static_cast<std::size_t>(p - bytes.data());
}

void TableReader::finish(TableListener& listener) {
  if (mark_matched_ > 0 && mark_matched_ < byte_order_mark.size()) {
    const std::string_view held = byte_order_mark.substr(0, mark_matched_);
    mark_matched_ = byte_order_mark.size();
    read(held, listener);
  }
  mark_matched_ = byte_order_mark.size();
  if (held_cr_) {
    held_cr_ = false;  // a CR that ends the input ends the line, as a CR LF's does
    end_cell(listener);
    end_record("\r", listener);
  } else if (in_record_) {
    end_cell(listener);
    end_record("", listener);
  }
}

// A CR held at the end of the last piece, followed by something else than a
// line feed: a character of the cell.
void TableReader::flush_cr(TableListener& listener) {
  held_cr_ = false;
  phase_ = Phase::unquoted;
  listener.raw("\r");
  listener.value("\r");
}

const char* TableReader::step(const char* p, const char* end, TableListener& listener) {
  if (held_cr_) {
    if (*p == '\n') {
      held_cr_ = false;
      end_cell(listener);
      end_record("\r\n", listener);
      return p + 1;
    }
    flush_cr(listener);
  }
  in_record_ = true;
  switch (phase_) {
    case Phase::cell_start:
      if (*p == '"' && separator_ != '\0') {
        listener.raw("\"");
        phase_ = Phase::quoted;
        return p + 1;
      }
      phase_ = Phase::unquoted;
      return p;
    case Phase::quote_in_quoted:
      if (*p == '"') {  // two quotes: one
        listener.raw("\"");
        listener.value("\"");
        phase_ = Phase::quoted;
        return p + 1;
      }
      phase_ = Phase::unquoted;  // the closing quote; anything up to the separator is the cell's too
      return p;
    case Phase::quoted:
    case Phase::unquoted:
      break;
  }
  return take_run(p, end, listener);
}

// A run of the cell's characters, then what ends it.
const char* TableReader::take_run(const char* p, const char* end, TableListener& listener) {
  const char* q = p;
  if (phase_ == Phase::quoted) {
    while (q != end && *q != '"') {
      ++q;
    }
  } else {
    while (q != end && *q != '\n' && *q != '\r' && (*q != separator_ || separator_ == '\0')) {
      ++q;
    }
  }
  if (q != p) {
    const std::string_view run(p, static_cast<std::size_t>(q - p));
    listener.raw(run);
    listener.value(run);
  }
  if (q == end) {
    return q;
  }
  if (phase_ == Phase::quoted) {
    listener.raw("\"");
    phase_ = Phase::quote_in_quoted;
    return q + 1;
  }
  return take_end_of_run(q, end, listener);
}

// A line feed, a CR or the separator, after an unquoted run.
const char* TableReader::take_end_of_run(const char* q, const char* end, TableListener& listener) {
  if (*q == '\n') {
    end_cell(listener);
    end_record("\n", listener);
    return q + 1;
  }
  if (*q != '\r') {
    end_cell(listener);  // the separator
    listener.raw(std::string_view(q, 1));
    return q + 1;
  }
  if (q + 1 == end) {
    held_cr_ = true;
  } else if (q[1] == '\n') {
    end_cell(listener);
    end_record("\r\n", listener);
    return q + 2;
  } else {
    listener.raw("\r");
    listener.value("\r");
  }
  return q + 1;
}

void TableReader::end_cell(TableListener& listener) {
  listener.cell_end();
  phase_ = Phase::cell_start;
}

void TableReader::end_record(std::string_view line_end, TableListener& listener) {
  listener.record_end(line_end);
  record_ended_ = true;
  in_record_ = false;
  ++records_;
}

}  // namespace ad
