// ad-inverse: an interactive calculator that inverts the AD curve. Command
// line arguments are ignored.
#include "main/dialogue.h"
#include "main/standard_streams.h"

int main() {
  ad::StandardStreams streams;
  return ad::run_dialogue(streams.input(), streams.output(), streams.error(),
                          ad::StandardStreams::thread_id());
}
