// The page's session against the piped dialogues that every platform
// answers: handed the same input in pieces of any size, as a page hands over
// what is typed and pasted, it writes what the console writes, each line
// echoed after its prompt.
#include "main/dialogue/page_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

#include "fake_streams.h"
#include "transcripts.h"

namespace {

using ad::PageSession;
using ad::testing::prompt;
using ad::testing::start_up;

// The whole lines of `input`, each without its line feed.
std::vector<std::string> lines_of(const std::string& input) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, feed; (feed = input.find('\n', at)) != std::string::npos; at = feed + 1) {
    lines.push_back(input.substr(at, feed - at));
  }
  return lines;
}

// The console's output (after the start-up block) with each line echoed
// after the prompt that takes it: as many as there are prompts.
std::string as_shown(const std::string& console_output, const std::vector<std::string>& lines) {
  std::string shown = start_up;
  std::size_t echoed = 0;
  for (std::size_t at = 0; at < console_output.size();) {
    EXPECT_EQ(console_output.compare(at, prompt.size(), prompt), 0) << "a prompt at " << at;
    const std::size_t next = std::min(console_output.find(prompt, at + prompt.size()), console_output.size());
    shown += prompt;
    if (echoed < lines.size()) {
      shown += lines[echoed++] + "\n";
    }
    shown += console_output.substr(at + prompt.size(), next - at - prompt.size());
    at = next;
  }
  return shown;
}

// Hands `input` over in pieces of `piece` bytes, each joined to what the
// session left of the last, as the page does.
std::string run_in_pieces(const std::string& input, std::size_t piece, PageSession::State& state) {
  ad::testing::RecordingSink out;
  ad::testing::RecordingSink err;
  PageSession session(ad::StandardOutput{out}, ad::StandardError{err});
  state = session.start();
  std::string pending;
  for (std::size_t at = 0; at < input.size() && state == PageSession::State::awaiting_input; at += piece) {
    pending += input.substr(at, piece);
    pending.erase(0, session.take(pending));
    state = session.state();
  }
  EXPECT_EQ(err.text, "");
  return out.text;
}

TEST(PageSession, AnswersThePipedDialoguesInPiecesOfAnySize) {
  for (const auto& dialogue : ad::testing::piped_dialogues) {
    // A page never ends its input: a last line is ended by Enter.
    std::string input = dialogue.input;
    if (!input.empty() && input.back() != '\n') {
      input += '\n';
    }
    const std::vector<std::string> lines = lines_of(input);
    for (const std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{7}, input.size() + 1}) {
      PageSession::State state{};
      EXPECT_EQ(run_in_pieces(input, piece, state), as_shown(dialogue.output, lines))
          << dialogue.name << ", pieces of " << piece;
    }
  }
}

TEST(PageSession, QuitWordEndsItAndTheRestIsDropped) {
  PageSession::State state{};
  const std::string shown = run_in_pieces("273740\n Q \n300000\n", 100, state);
  EXPECT_EQ(state, PageSession::State::ended);
  EXPECT_EQ(shown, start_up + prompt + "273740\n  x = 10.000000\n" + prompt + " Q \n");
}

TEST(PageSession, ALineNotYetEndedIsLeftToTheCaller) {
  ad::testing::RecordingSink out;
  ad::testing::RecordingSink err;
  PageSession session(ad::StandardOutput{out}, ad::StandardError{err});
  session.start();
  EXPECT_EQ(session.take("2737"), 0U);
  EXPECT_EQ(session.take("273740\n3000"), 7U);
  EXPECT_EQ(out.text, start_up + prompt + "273740\n  x = 10.000000\n" + prompt);
}

TEST(PageSession, FailedOutputStopsItWithTheReport) {
  ad::testing::RecordingSink out;
  ad::testing::RecordingSink err;
  PageSession session(ad::StandardOutput{out}, ad::StandardError{err});
  session.start();
  out.fail_from = out.attempts;  // everything from the next write on
  EXPECT_EQ(session.take("273740\n300000\n"), 14U);
  EXPECT_EQ(session.state(), PageSession::State::stopped);
  EXPECT_TRUE(ad::testing::is_fatal_stop_report(err.text, 0, "src/main/dialogue/page_session.cpp",
                                                "failed printing to stdout: Broken pipe (os error 32)"))
      << err.text;
  EXPECT_EQ(session.take("169386\n"), 7U);  // taken, never answered
  EXPECT_EQ(out.text, start_up + prompt);
}

}  // namespace
