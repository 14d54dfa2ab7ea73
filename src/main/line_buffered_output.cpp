#include "main/line_buffered_output.h"

#include "main/fatal_stop.h"

namespace ad {

void LineBufferedOutput::print(std::string_view text, SourceLocation where) {
  // Lines of the dialogue end in their line feed; only the prompt has none.
  const std::size_t last_feed = !text.empty() && text.back() == '\n' ? text.size() - 1 : text.rfind('\n');
  if (last_feed == std::string_view::npos) {
    pending_.append(text);
    return;
  }
  IoError error;
  bool written = false;
  if (pending_.empty()) {  // the common case: whole lines, written straight from text
    written = sink_.write(text.substr(0, last_feed + 1), error);
  } else {
    pending_.append(text.substr(0, last_feed + 1));
    written = sink_.write(pending_, error);
  }
  if (!pending_.empty() || last_feed + 1 < text.size()) {
    pending_.assign(text.substr(last_feed + 1));
  }
  if (!written) {
    throw FatalStop(failed_printing_text(error), where);
  }
}

void LineBufferedOutput::flush(SourceLocation where) {
  if (pending_.empty()) {
    return;
  }
  IoError error;
  const bool written = sink_.write(pending_, error);
  pending_.clear();
  if (!written) {
    throw FatalStop(failed_flushing_text(error), where);
  }
}

void LineBufferedOutput::print_then_flush(std::string_view text, SourceLocation where) {
  if (!pending_.empty()) {
    print(text, where);
    flush(where);
    return;
  }
  IoError error;
  if (!sink_.write(text, error)) {
    throw FatalStop(failed_flushing_text(error), where);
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
