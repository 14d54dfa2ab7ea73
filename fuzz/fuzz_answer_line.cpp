// One input line through the whole answer path. Besides crashes and undefined
// behaviour it checks properties against the independent model of a line
// (tests/model/line_model.h: strict UTF-8, the White_Space table, the quit
// words, the grammar, strtod's value):
//   - the one-pass scanner, fed the line in pieces of any size, means what the
//     model says the whole line means;
//   - parse_number of the trimmed text agrees with the model;
//   - the answer is an x with six decimals or no solution;
//   - a finite number's shortest form parses back to the same double.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "main/dialogue/answer.h"
#include "main/dialogue/texts.h"
#include "main/number/format_number.h"
#include "main/number/parse_number.h"
#include "same_meaning.h"

namespace {

void check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
  }
}

// The answer's text as the answer column shows it: x with six decimals,
// "inf", or the no-solution text (a number is never not a number).
bool is_answer_shape(const ad::Answer& answer, std::string_view x) {
  if (answer.kind == ad::Answer::Kind::no_solution) {
    return x == ad::texts::no_solution;
  }
  if (answer.kind != ad::Answer::Kind::x) {
    return false;
  }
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
  const ad::model::Line expected = ad::model::line_meaning(line);
  const ad::ScannedLine scanned = scan_in_pieces(line, piece);
  check(ad::fuzzing::same_meaning(scanned, expected), "pieces mean what the whole means");
  check(ad::fuzzing::same_meaning(scan_in_pieces(line, line.size() + 1), expected), "one piece too");
  if (expected.trimmed_is_ascii && expected.meaning != ad::model::Meaning::quit) {
    const auto value = ad::parse_number(expected.trimmed);
    check(value.has_value() == (expected.meaning == ad::model::Meaning::number),
          "parse_number accepts the grammar");
    check(!value || ad::fuzzing::same_double(*value, expected.value), "parse_number agrees with strtod");
  }
  if (scanned.kind != ad::ScannedLine::Kind::number) {
    return 0;
  }
  ad::AnswerTextRoom x_room;
  const ad::Answer answer = ad::answer_to(scanned, x_room);
  ad::AnswerTextRoom room;
  check(is_answer_shape(answer, ad::answer_text(answer, ad::DecimalMark::point, room)),
        "answer has one of the two shapes");
  if (std::isfinite(scanned.value)) {
    const auto back = ad::parse_number(ad::format_shortest(scanned.value));
    check(back.has_value() && ad::fuzzing::same_double(*back, scanned.value), "shortest form reads back");
  }
  return 0;
}
