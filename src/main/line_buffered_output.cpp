/*
 * Gathers text in pending_ until a line feed arrives, then hands the sink everything up to the
 * last one in a single write. A failed write becomes a FatalStop at the caller's location, except
 * in flush_ignoring_errors.
 */
#include "main/line_buffered_output.h"

#include "main/fatal_stop.h"

namespace ad {
namespace {

// Out of line, so that the writes' common path carries no exception set-up.
[[noreturn, gnu::cold, gnu::noinline]] void stop_printing(const IoError& error, SourceLocation where) {
  throw FatalStop(failed_printing_text(error), where);
}

[[noreturn, gnu::cold, gnu::noinline]] void stop_flushing(const IoError& error, SourceLocation where) {
  throw FatalStop(failed_flushing_text(error), where);
}

}  // namespace

void LineBufferedOutput::print(std::string_view text, SourceLocation where) {
  if (pending_.empty() && !text.empty() && text.back() == '\n') {
    // The common case: a whole line, written straight from text.
    if (!sink_.write(text, error_)) {
      stop_printing(error_, where);
    }
    return;
  }
  // With "AD > " pending and "5\n  x" printed, the sink gets "AD > 5\n" and "  x" stays pending.
  const std::size_t last_feed = text.rfind('\n');
  if (last_feed == std::string_view::npos) {
    pending_.append(text);
    return;
  }
  pending_.append(text.substr(0, last_feed + 1));
  const bool written = sink_.write(pending_, error_);
  // Replaced before the failure is thrown, so a later flush cannot write the same bytes again.
  pending_.assign(text.substr(last_feed + 1));
  if (!written) {
    stop_printing(error_, where);
  }
}

void LineBufferedOutput::flush(SourceLocation where) {
  if (pending_.empty()) {
    return;
  }
  const bool written = sink_.write(pending_, error_);
  pending_.clear();
  if (!written) {
    stop_flushing(error_, where);
  }
}

void LineBufferedOutput::print_then_flush(std::string_view text, SourceLocation where) {
  // Pending text must go out first to keep the order. Otherwise text is written directly,
  // unfinished line included, and a failure counts as one of flushing.
  if (!pending_.empty()) {
    print(text, where);
    flush(where);
    return;
  }
  if (!sink_.write(text, error_)) {
    stop_flushing(error_, where);
  }
}

void LineBufferedOutput::flush_ignoring_errors() noexcept {
  if (pending_.empty()) {
    return;
  }
  IoError ignored;
  sink_.write(pending_, ignored);
  pending_.clear();
}

}  // namespace ad
