// One input line through the whole answer path. Besides crashes and undefined
// behaviour it checks properties:
//   - the one-pass scanner, fed the line in pieces of any size, means what the
//     whole text means (UTF-8 check, trimming, quit words, parse_number);
//   - trimming returns valid UTF-8 inside the line and is idempotent;
//   - the answer is one of the three line shapes;
//   - an accepted number is exactly what strtod makes of it, and its
//     shortest form parses back to the same double.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "line_oracle.h"
#include "main/answer.h"
#include "main/format_number.h"
#include "main/texts.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

bool is_answer_shape(std::string_view answer) {
  if (answer == ad::texts::not_a_number_line || answer == ad::texts::no_solution_line) {
    return true;
  }
  if (!answer.starts_with(ad::texts::answer_prefix) || !answer.ends_with("\n")) {
    return false;
  }
  std::string_view x = answer.substr(ad::texts::answer_prefix.size());
  x.remove_suffix(1);
  if (x == "inf") {
    return true;
  }
  if (x.starts_with("-")) {
    x.remove_prefix(1);
  }
  const std::size_t point = x.find('.');
  if (point == std::string_view::npos || point == 0 || x.size() - point - 1 != 6) {
    return false;
  }
  return x.substr(0, point).find_first_not_of("0123456789") == std::string_view::npos &&
         x.substr(point + 1).find_first_not_of("0123456789") == std::string_view::npos;
}

bool same_double(double a, double b) {
  return std::isnan(a) ? std::isnan(b) : std::memcmp(&a, &b, sizeof a) == 0;
}

// The line fed to the scanner in pieces of `piece` bytes, then its line feed.
ad::ScannedLine scan_in_pieces(std::string_view line, std::size_t piece) {
  ad::LineScanner scanner;
  for (std::size_t at = 0; at < line.size(); at += piece) {
    std::string_view bytes = line.substr(at, piece);
    check(!scanner.scan(bytes).has_value(), "no line feed, no line end");
  }
  std::string_view feed = "\n";
  const auto scanned = scanner.scan(feed);
  check(scanned.has_value() && feed.empty(), "the line feed ends the line");
  return *scanned;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) {
    return 0;
  }
  const std::size_t piece = 1 + data[0] % 16;  // the first byte chooses the piece size
  const std::string line(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (line.find('\n') != std::string::npos) {
    return 0;  // one line at a time
  }
  const ad::ScannedLine expected = ad::fuzzing::whole_line_meaning(line);
  check(ad::fuzzing::same_meaning(scan_in_pieces(line, piece), expected), "pieces mean what the whole means");
  check(ad::fuzzing::same_meaning(scan_in_pieces(line, line.size() + 1), expected), "one piece too");
  if (!ad::is_valid_utf8(line)) {
    return 0;
  }

  const std::string_view trimmed = ad::trim_white_space(line);
  check(trimmed.data() >= line.data() && trimmed.data() + trimmed.size() <= line.data() + line.size(),
        "trimmed text lies inside the line");
  check(ad::is_valid_utf8(trimmed), "trimmed text is UTF-8");
  check(ad::trim_white_space(trimmed) == trimmed, "trimming is idempotent");
  if (expected.kind == ad::ScannedLine::Kind::quit) {
    return 0;
  }
  check(is_answer_shape(ad::answer_line(trimmed)), "answer has one of the three shapes");

  if (const auto value = ad::parse_number(trimmed)) {
    const std::string text(trimmed);
    check(same_double(*value, std::strtod(text.c_str(), nullptr)), "parse_number agrees with strtod");
    if (std::isfinite(*value)) {
      const auto back = ad::parse_number(ad::format_shortest(*value));
      check(back.has_value() && same_double(*back, *value), "shortest form reads back");
    }
  }
  return 0;
}
