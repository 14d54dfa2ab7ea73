// The table reader against a model of RFC 4180 written here, whole-input and
// plain, over tricky tables handed over in pieces of every size: quotes
// across pieces, separators and line breaks inside quotes, a CR LF parted
// between pieces, ragged rows, a byte-order mark, a last line without a line
// feed. Every byte given must come back, in order, as the raw bytes and the
// line ends.
#include "main/table/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Record = std::vector<std::string>;

// What a listener saw: the records' cell values, and all the raw bytes and
// line ends in order.
struct Seen final : ad::TableListener {
  void raw(std::string_view bytes) override { all += bytes; }
  void value(std::string_view piece) override { cell += piece; }
  void cell_end() override {
    record.push_back(cell);
    cell.clear();
  }
  void record_end(std::string_view line_end) override {
    all += line_end;
    records.push_back(record);
    record.clear();
  }
  std::string cell;
  Record record;
  std::vector<Record> records;
  std::string all;
};

// The model: RFC 4180 with the spreadsheets' leniencies, over the whole text.
std::vector<Record> model(std::string_view text, char separator) {
  if (text.starts_with("\xEF\xBB\xBF")) {
    text.remove_prefix(3);
  }
  std::vector<Record> records;
  Record record;
  std::string cell;
  bool quoted = false;
  bool at_start = true;
  bool any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    any = true;
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        cell += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        cell += c;
      }
      continue;
    }
    if (c == '"' && at_start && separator != '\0') {
      quoted = true;
      at_start = false;
    } else if (separator != '\0' && c == separator) {
      record.push_back(cell);
      cell.clear();
      at_start = true;
    } else if (c == '\n' || (c == '\r' && (i + 1 == text.size() || text[i + 1] == '\n'))) {
      i += c == '\r' && i + 1 < text.size() ? 1 : 0;
      record.push_back(cell);
      records.push_back(record);
      record.clear();
      cell.clear();
      at_start = true;
      any = false;
    } else {
      cell += c;
      at_start = false;
    }
  }
  if (any) {
    record.push_back(cell);
    records.push_back(record);
  }
  return records;
}

void read_in_pieces(std::string_view text, char separator, std::size_t piece, Seen& seen) {
  ad::TableReader reader(separator);
  for (std::size_t at = 0; at < text.size(); at += piece) {
    reader.read(text.substr(at, piece), seen);
  }
  reader.finish(seen);
}

TEST(TableReader, AgreesWithTheModelInPiecesOfEverySize) {
  struct Case {
    const char* name;
    std::string text;
    char separator;
  };
  const Case cases[] = {
      {"plain CSV", "日期,AD,备注\r\n2026-12-01,300000,ok\r\n2026-12-02,273740,\r\n", ','},
      {"quotes around separators and line breaks", "a,\"b,c\",\"d\r\ne\"\n\"x\"\"y\",z\n", ','},
      {"a quote inside an unquoted cell, text after a closing quote", "ab\"c,\"q\"r,s\n", ','},
      {"semicolons, decimal commas, no last line feed", "AD;x\n499824,076;1\n300.000;2", ';'},
      {"tabs, ragged rows, blank lines", "a\tb\tc\n\n1\n1\t2\t3\t4\r\n", '\t'},
      {"a byte-order mark",
       "\xEF\xBB\xBF"
       "AD,n\n1,2\n",
       ','},
      {"bytes that begin like a mark",
       "\xEF\xBB"
       "1,2\n",
       ','},
      {"a lone CR inside, and one at the end", "1\r2,3\n4,5\r", ','},
      {"an empty quoted cell, and a quote left open", "\"\",\"\"\"\n\"open,", ','},
      {"lines, quotes and all", "\"1,5\"\r\n 300000 \n", '\0'},
  };
  for (const Case& c : cases) {
    const std::vector<Record> expected = model(c.text, c.separator);
    const std::string body = c.text.starts_with("\xEF\xBB\xBF") ? c.text.substr(3) : c.text;
    for (std::size_t piece = 1; piece <= c.text.size(); ++piece) {
      Seen seen;
      read_in_pieces(c.text, c.separator, piece, seen);
      ASSERT_EQ(seen.records, expected) << c.name << ", pieces of " << piece;
      ASSERT_EQ(seen.all, body) << c.name << ", pieces of " << piece << ": every byte back, in order";
    }
  }
}

// The raw bytes of a cell come before its end, the separator's after it, and
// a line end only with the record's end: an answer written at a cell's end
// lands right after that cell.
TEST(TableReader, EventsInTheOrderAWriterNeeds) {
  struct Log final : ad::TableListener {
    void raw(std::string_view bytes) override { text += "[" + std::string(bytes) + "]"; }
    void value(std::string_view /*piece*/) override {}
    void cell_end() override { text += "|"; }
    void record_end(std::string_view line_end) override {
      text += "{" + std::string(line_end == "\r\n" ? "CRLF" : line_end == "\n" ? "LF" : "") + "}";
    }
    std::string text;
  };
  ad::TableReader reader(';');
  Log log;
  reader.read("a;\"b;c\"\r\n;\n", log);
  reader.finish(log);
  EXPECT_EQ(log.text, "[a]|[;][\"][b;c][\"]|{CRLF}|[;]|{LF}");
  EXPECT_EQ(reader.records(), 2U);
}

}  // namespace
