#include "main/page/table_csv.h"

#include "main/dialogue/fatal_stop.h"

namespace ad {

void TableCsv::write(std::string_view bytes) { write_or_stop(sink_, name_, bytes); }

void TableCsv::raw(std::string_view bytes) { write(bytes); }

void TableCsv::record_end() { write("\r\n"); }

void TableCsv::answered(const Answer& answer) { add_cell(answer_text(answer, mark_, room_)); }

void TableCsv::named() { add_cell("x"); }

// A cell of the writer's own, quoted where the separator is in it (an x
// with a decimal comma, in a table parted by commas).
void TableCsv::add_cell(std::string_view text) {
  write(std::string_view(&separator_, 1));
  const bool quoted = text.find(separator_) != std::string_view::npos;
  if (quoted) {
    write("\"");
  }
  write(text);
  if (quoted) {
    write("\"");
  }
}

}  // namespace ad
