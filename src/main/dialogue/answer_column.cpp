/*
 * Sends each answer's text, then its line feed, unbuffered; a failed write ends the run there.
 */
#include "main/dialogue/answer_column.h"

#include "main/dialogue/fatal_stop.h"

namespace ad {

void AnswerColumn::answered(const Answer& answer) {
  write_or_stop(sink_, name_, answer_text(answer, mark_, room_));
  write_or_stop(sink_, name_, "\n");
}

void AnswerColumn::named() { write_or_stop(sink_, name_, "x\n"); }

}  // namespace ad
