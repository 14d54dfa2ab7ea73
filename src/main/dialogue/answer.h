// The answer to one input line, as a value: what the line asked for (an x,
// or nothing: no solution, not a number, the quit word), computed once.
// Writers (answer_writer.h) turn it into bytes, each in its own form.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "main/lines/line_scanner.h"
#include "main/number/format_number.h"

namespace ad {

struct Answer {
  enum class Kind : unsigned char {
    x,             // `x` holds the x that gives the AD value
    no_solution,   // the AD value lies outside the curve
    not_a_number,  // including an empty line and text that is not UTF-8
    quit,          // "q" or "Q": the dialogue ends
  };
  Kind kind = Kind::not_a_number;
  double x = 0.0;
};

// What the line means, answered: a number is solved for x.
Answer answer_to(const ScannedLine& line);

// The mark between an x's integer digits and its decimals.
enum class DecimalMark : unsigned char { point, comma };

// Room for the longest answer text: x with six decimals.
using AnswerTextRoom = std::array<char, fixed_text_room(6)>;

// The answer's text as the answer column shows it: x with six decimals in
// the given decimal mark ("11.464527", "11,464527", "inf"), the dialogue's
// text for no solution or not a number, nothing for the quit word. Built in
// `room` where it is a number; nothing is allocated.
std::string_view answer_text(const Answer& answer, DecimalMark mark, AnswerTextRoom& room);

}  // namespace ad
