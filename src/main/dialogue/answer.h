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

// Room for the longest answer text: x with six decimals.
using AnswerTextRoom = std::array<char, fixed_text_room(6)>;

struct Answer {
  enum class Kind : unsigned char {
    x,             // `x` holds the x that gives the AD value, `x_text` its text
    no_solution,   // the AD value lies outside the curve
    not_a_number,  // including an empty line and text that is not UTF-8
    quit,          // "q" or "Q": the dialogue ends
  };
  Kind kind = Kind::not_a_number;
  double x = 0.0;
  // x with six decimals and a decimal point, written once for every writer;
  // it lives in the room it was written in.
  std::string_view x_text;
};

// What the line means, answered: a number is solved for x, whose text is
// written in `room`.
Answer answer_to(const ScannedLine& line, AnswerTextRoom& room);

// The answer x, its text written in `room`.
Answer x_answer(double x, AnswerTextRoom& room);

// The mark between an x's integer digits and its decimals.
enum class DecimalMark : unsigned char { point, comma };

// The answer's text as the answer column shows it: x with six decimals in
// the given decimal mark ("11.464527", "11,464527", "inf"), the dialogue's
// text for no solution or not a number, nothing for the quit word. An x with
// a decimal comma is built in `room`; nothing is allocated.
std::string_view answer_text(const Answer& answer, DecimalMark mark, AnswerTextRoom& room);

}  // namespace ad
