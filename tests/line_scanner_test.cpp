#include "main/lines/line_scanner.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace {

using namespace std::string_view_literals;
using ad::LineScanner;
using ad::ScannedLine;
using Kind = ScannedLine::Kind;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct Case {
  std::string_view line;  // without its line feed
  Kind kind;
  double value = 0.0;
};

bool same(const ScannedLine& line, const Case& expected) {
  if (line.kind != expected.kind) {
    return false;
  }
  if (expected.kind != Kind::number) {
    return true;
  }
  return std::isnan(expected.value)
             ? std::isnan(line.value) && std::signbit(line.value) == std::signbit(expected.value)
             : std::memcmp(&line.value, &expected.value, sizeof line.value) == 0;
}

// Scans text + "\n" handed over in pieces of `piece` bytes.
ScannedLine scan_in_pieces(LineScanner& scanner, std::string_view text, std::size_t piece) {
  const std::string line = std::string(text) + "\n";
  for (std::size_t at = 0; at < line.size(); at += piece) {
    std::string_view bytes = std::string_view(line).substr(at, piece);
    if (const auto scanned = scanner.scan(bytes)) {
      EXPECT_TRUE(bytes.empty()) << "bytes left after the line feed";
      EXPECT_GE(at + piece, line.size()) << "the line ended early";
      return *scanned;
    }
  }
  ADD_FAILURE() << "no line feed found";
  return {};
}

// clang-format off
const Case cases[] = {
    // Numbers, trimmed of every kind of white space.
    {"12", Kind::number, 12},
    {"  12  \r", Kind::number, 12},
    {"\xE3\x80\x80" "273740" "\xE3\x80\x80", Kind::number, 273740},
    {"\t\v\f\xC2\x85\xC2\xA0\xE1\x9A\x80\xE2\x80\x80\xE2\x80\x8A\xE2\x80\xA8\xE2\x80\xA9\xE2\x80\xAF\xE2\x81\x9F"
     "-2.5e-3" "\xE2\x80\x80 ", Kind::number, -0.0025},
    {"1.", Kind::number, 1},
    {".5", Kind::number, 0.5},
    {"-0", Kind::number, -0.0},
    {"0012.5000", Kind::number, 12.5},
    {"2.7374e5", Kind::number, 273740},
    {"1e-400", Kind::number, 0.0},
    {"-1e-400", Kind::number, -0.0},
    {"1e309", Kind::number, inf},
    {"9007199254740993", Kind::number, 9007199254740992.0},
    {"0.1", Kind::number, 0.1},
    {"123456789012345678901234567890", Kind::number, 123456789012345678901234567890.0},
    {"INF", Kind::number, inf},
    {"-Infinity", Kind::number, -inf},
    {"nan", Kind::number, nan},
    {"-NaN", Kind::number, -nan},
    // Quit words.
    {"q", Kind::quit},
    {" Q ", Kind::quit},
    {"\tq\r", Kind::quit},
    {"\xE3\x80\x80q\xE3\x80\x80", Kind::quit},
    // Everything else.
    {"", Kind::not_a_number},
    {"   \t", Kind::not_a_number},
    {".", Kind::not_a_number},
    {"1e", Kind::not_a_number},
    {"1e+", Kind::not_a_number},
    {"1e ", Kind::not_a_number},
    {"+", Kind::not_a_number},
    {"1_000", Kind::not_a_number},
    {"1,5", Kind::not_a_number},
    {"1 000", Kind::not_a_number},
    {"1\xE3\x80\x80" "2", Kind::not_a_number},  // white space inside
    {"0x10", Kind::not_a_number},
    {"12abc", Kind::not_a_number},
    {"infin", Kind::not_a_number},
    {"infinityy", Kind::not_a_number},
    {"quit", Kind::not_a_number},
    {"qq", Kind::not_a_number},
    {"q q", Kind::not_a_number},
    {"q1", Kind::not_a_number},
    {"-q", Kind::not_a_number},
    {"\xEF\xBB\xBF" "1", Kind::not_a_number},               // a byte order mark is not white space
    {"\xE2\x80\x8B" "1", Kind::not_a_number},               // nor U+200B
    {"\x1C" "1", Kind::not_a_number},                       // nor U+001C
    {"\xE3\x81\x80" "1", Kind::not_a_number},               // U+3040 shares U+3000's first bytes
    {"\xF0\x9F\x98\x80" "1", Kind::not_a_number},           // a four-byte character
    {"\xF1\x80\x80\xA0" "1", Kind::not_a_number},           // U+40020, whose low bits spell a space
    {"1\xF0\x9F\x98", Kind::not_a_number},                  // a four-byte character cut short
    {"\xFF" "273740", Kind::not_a_number},                  // not UTF-8
    {"273740\xFF", Kind::not_a_number},
    {"1 \xC0\xAF", Kind::not_a_number},                     // overlong
    {"\xED\xA0\x80", Kind::not_a_number},                   // a surrogate
    {"1\xE3\x80", Kind::not_a_number},                      // cut short by the line's end
    {"\xE3\x80" "1", Kind::not_a_number},                   // cut short by a digit
    {"\xE3" "1\x80\x80", Kind::not_a_number},               // the rest after the digit is no character
    {"\xE3\x80\xE3\x80\x80" "1", Kind::not_a_number},       // cut short by another character
    {"1\0" "2"sv, Kind::not_a_number},
    {"\0"sv, Kind::not_a_number},
    {"\x1A", Kind::not_a_number},                           // Ctrl+Z is an ordinary character
};
// clang-format on

TEST(LineScanner, EveryLineWhereverItsPiecesSplit) {
  LineScanner scanner;  // one scanner for every line: nothing carries over
  for (const Case& c : cases) {
    for (std::size_t piece = 1; piece <= c.line.size() + 1; ++piece) {
      const ScannedLine line = scan_in_pieces(scanner, c.line, piece);
      EXPECT_TRUE(same(line, c)) << ::testing::PrintToString(std::string(c.line)) << " in pieces of " << piece
                                 << ": kind " << static_cast<int>(line.kind) << ", value " << line.value;
    }
  }
}

// Runs of zeros at and around eight, where a number begins, inside it and
// where its dropped digits begin, split at every point: against strtod.
TEST(LineScanner, ZeroRunsSplitAnywhereAgreeWithStrtod) {
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
  const std::string to_dropped = midpoint + std::string(800 - 55, '0');
  LineScanner scanner;
  for (const std::size_t run : {7, 8, 9, 16}) {
    const std::string zeros(run, '0');
    for (const std::string& text :
         {zeros + "1", "0." + zeros + "1", "1" + zeros + "2", to_dropped + zeros + "1", to_dropped + zeros}) {
      const double expected = std::strtod(text.c_str(), nullptr);
      const std::size_t from = text.size() > 100 ? text.size() - 40 : 1;  // splits among the zeros
      for (std::size_t first = from; first < text.size(); ++first) {
        std::string_view head = std::string_view(text).substr(0, first);
        ASSERT_FALSE(scanner.scan(head).has_value());
        const std::string rest = text.substr(first) + "\n";
        std::string_view tail = rest;
        const auto line = scanner.scan(tail);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(line->kind, Kind::number) << text << " split at " << first;
        EXPECT_EQ(line->value, expected) << text << " split at " << first;
      }
    }
  }
}

TEST(LineScanner, LeavesTheNextLineAlone) {
  LineScanner scanner;
  std::string_view bytes = "12\n q\n3";
  EXPECT_EQ(scanner.scan(bytes)->value, 12.0);
  EXPECT_EQ(bytes, " q\n3");
  EXPECT_EQ(scanner.scan(bytes)->kind, Kind::quit);
  EXPECT_EQ(bytes, "3");
  EXPECT_FALSE(scanner.scan(bytes).has_value());
  EXPECT_TRUE(scanner.in_line());
  const ScannedLine last = scanner.meaning();  // the end of input ends the last line
  EXPECT_EQ(last.kind, Kind::number);
  EXPECT_EQ(last.value, 3.0);
  scanner.reset();
  EXPECT_FALSE(scanner.in_line());
}

// reset() forgets all of a line left unended: half a character, a number
// begun, a word rejected. What follows is a line of its own.
TEST(LineScanner, ResetForgetsTheLineLeftUnended) {
  for (const std::string_view unended : {"\xE3\x80", "12e", "abc", " q", "\xEF\xBB"}) {
    LineScanner scanner;
    std::string_view bytes = unended;
    EXPECT_FALSE(scanner.scan(bytes).has_value());
    scanner.reset();
    bytes = "1\n";
    const std::optional<ScannedLine> line = scanner.scan(bytes);
    ASSERT_TRUE(line.has_value()) << testing::PrintToString(unended);
    EXPECT_EQ(line->kind, Kind::number) << testing::PrintToString(unended);
    EXPECT_EQ(line->value, 1.0) << testing::PrintToString(unended);
  }
}

// Feeds `count` copies of `unit` in large pieces, the way a block reader
// delivers a huge line.
void scan_repeated(LineScanner& scanner, std::string_view unit, std::size_t count) {
  std::string block;
  const std::size_t per_block = std::max<std::size_t>(1, (1u << 20) / unit.size());
  for (std::size_t i = 0; i < per_block; ++i) {
    block += unit;
  }
  while (count > 0) {
    const std::size_t n = std::min(count, per_block);
    std::string_view bytes = std::string_view(block).substr(0, n * unit.size());
    EXPECT_FALSE(scanner.scan(bytes).has_value());
    count -= n;
  }
}

// A piece in the middle of a line.
void scan_piece(LineScanner& scanner, std::string_view text) { EXPECT_FALSE(scanner.scan(text).has_value()); }

// The piece that ends a line.
ScannedLine scan_text(LineScanner& scanner, std::string_view text) {
  if (const auto line = scanner.scan(text)) {
    return *line;
  }
  ADD_FAILURE() << "the line did not end";
  return {};
}

// Exponents beyond 2^28 balanced by as many digits, and long runs of
// leading zeros, trailing zeros and white space: every digit counts, and the
// state stays bounded however long the line.
TEST(LineScanner, HugeLinesInBoundedState) {
  constexpr std::size_t many = (std::size_t{1} << 28) + 4;  // 268435460
  LineScanner scanner;

  scan_piece(scanner, "273740");  // 273740 followed by `many` zeros, times 10^-many
  scan_repeated(scanner, "0", many);
  ScannedLine line = scan_text(scanner, "e-268435460\n");
  EXPECT_EQ(line.kind, Kind::number);
  EXPECT_EQ(line.value, 273740.0);

  scan_piece(scanner, "0.");  // 0.000...01 times 10^many
  scan_repeated(scanner, "0", many - 1);
  line = scan_text(scanner, "1e268435460\n");
  EXPECT_EQ(line.kind, Kind::number);
  EXPECT_EQ(line.value, 1.0);

  scan_repeated(scanner, "0", many);  // leading zeros
  EXPECT_EQ(scan_text(scanner, "300000\n").value, 300000.0);

  scan_piece(scanner, "-1.5");  // trailing zeros of the fraction
  scan_repeated(scanner, "0", many);
  EXPECT_EQ(scan_text(scanner, "\n").value, -1.5);

  scan_piece(scanner, "1");  // an integer too long for any double
  scan_repeated(scanner, "0", 400);
  EXPECT_EQ(scan_text(scanner, "\n").value, inf);

  scan_repeated(scanner, "\xE3\x80\x80", many / 3);  // white space around
  scan_piece(scanner, "273740");
  scan_repeated(scanner, " \t\xE3\x80\x80", many / 5);
  EXPECT_EQ(scan_text(scanner, "\n").value, 273740.0);

  // The midpoint between 1 and the next double, decided by a digit far out.
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
  scan_piece(scanner, midpoint);
  scan_repeated(scanner, "0", many);
  EXPECT_EQ(scan_text(scanner, "1\n").value, std::nextafter(1.0, 2.0));
  scan_piece(scanner, midpoint);
  scan_repeated(scanner, "0", many);
  EXPECT_EQ(scan_text(scanner, "\n").value, 1.0);

  scan_repeated(scanner, std::string_view("\0", 1), many);  // NUL bytes and no line feed
  EXPECT_EQ(scanner.meaning().kind, Kind::not_a_number);
  scanner.reset();

  scan_piece(scanner, "1e");  // an exponent of many digits
  scan_repeated(scanner, "9", 1000);
  EXPECT_EQ(scan_text(scanner, "\n").value, inf);
  scan_piece(scanner, "1e-");
  scan_repeated(scanner, "9", 1000);
  EXPECT_EQ(scan_text(scanner, "\n").value, 0.0);
}

}  // namespace
