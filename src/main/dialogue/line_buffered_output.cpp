/*
 * Gathers text in one pending string and hands it to the sink at line feeds or on a flush. Each
 * path empties or replaces that string before a failure is raised, because the guard flushes this
 * same output after its report.
 */
#include "main/dialogue/line_buffered_output.h"

#include "main/dialogue/fatal_stop.h"
#include "main/dialogue/texts.h"

namespace ad {

void LineBufferedOutput::stop_printing(SourceLocation where) const {
  raise_fatal_stop(FatalStop(FatalStop::Operation::printing, texts::standard_output_name, error_, where));
}

void LineBufferedOutput::stop_flushing(SourceLocation where) const {
  raise_fatal_stop(FatalStop(FatalStop::Operation::flushing, texts::standard_output_name, error_, where));
}

// Everything up to the last line feed goes out in one write; the rest is held.
void LineBufferedOutput::print(std::string_view text, SourceLocation where) {
  const std::size_t last_feed = text.rfind('\n');
  if (last_feed == std::string_view::npos) {
    pending_.append(text);
    return;
  }
  // With "ab" held, printing "c\nd" sends "abc\n" and holds "d".
  pending_.append(text.substr(0, last_feed + 1));
  const bool written = sink_.write(pending_, error_);
  // Must come before the stop below, or the later flush would send the failed bytes again.
  pending_.assign(text.substr(last_feed + 1));
  if (!written) {
    stop_printing(where);
  }
}

void LineBufferedOutput::flush(SourceLocation where) {
  if (pending_.empty()) {
    return;
  }
  const bool written = sink_.write(pending_, error_);
  pending_.clear();
  if (!written) {
    stop_flushing(where);
  }
}

// Raises nothing, since it also runs while a fatal stop is being handled.
void LineBufferedOutput::flush_ignoring_errors() noexcept {
  if (pending_.empty()) {
    return;
  }
  IoError ignored;
  sink_.write(pending_, ignored);
  pending_.clear();
}

}  // namespace ad
