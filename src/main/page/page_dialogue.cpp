/*
 * Builds a page session's parts around one shared output, with the console first among the
 * writers.
 */
#include "main/page/page_dialogue.h"

namespace ad {
namespace {

std::vector<AnswerWriter*> make_writers(ConsoleText& console, std::span<AnswerWriter* const> answers) {
  std::vector<AnswerWriter*> writers{&console};
  writers.insert(writers.end(), answers.begin(), answers.end());
  return writers;
}

}  // namespace

// Members initialise in declaration order: out_ precedes guard_ and console_, and writers_ is
// filled before dialogue_ takes it.
PageDialogue::PageDialogue(StandardOutput output, StandardError error, std::span<AnswerWriter* const> answers)
    : out_(output.sink),
      guard_(out_, error.sink, 0),
      console_(out_, ConsoleText::Echo::lines),
      writers_(make_writers(console_, answers)),
      dialogue_(writers_) {}

}  // namespace ad
