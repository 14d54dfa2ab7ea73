// The page module's calls, as the page makes them: a session's start, its
// input handed over and taken a whole line at a time, each call's output
// afresh, and the state after a quit word. (One session per process: the
// module holds one.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "transcripts.h"

// The calls, declared as the page knows them: by name.
extern "C" {
int ad_start();
char* ad_input(std::size_t size);
std::size_t ad_take(std::size_t size);
int ad_state();
const char* ad_output();
std::size_t ad_output_size();
std::size_t ad_error_size();
}

namespace {

using ad::testing::prompt;
using ad::testing::start_up;

std::string output() { return std::string(ad_output(), ad_output_size()); }

// Writes `text` where the module gives room for it, and has it taken.
std::size_t hand_over(std::string_view text) {
  std::copy(text.begin(), text.end(), ad_input(text.size()));
  return ad_take(text.size());
}

TEST(PageModule, ASessionThroughTheCalls) {
  EXPECT_EQ(ad_start(), 0);
  EXPECT_EQ(output(), start_up + prompt);

  EXPECT_EQ(hand_over("273740\n30"), 7U);  // "30" is a line not yet ended
  EXPECT_EQ(output(), "273740\n  x = 10.000000\n" + prompt);
  EXPECT_EQ(ad_state(), 0);

  ad_input(0);
  EXPECT_EQ(output(), "") << "each call starts its output afresh";

  EXPECT_EQ(hand_over("300000\n\xE3\x80\x80q\nabc\n"), 16U);
  EXPECT_EQ(output(), "300000\n  x = 11.464527\n" + prompt + "\xE3\x80\x80q\n");
  EXPECT_EQ(ad_state(), 1);
  EXPECT_EQ(hand_over("169386\n"), 7U);  // after the end: taken, never answered
  EXPECT_EQ(output(), "");
  EXPECT_EQ(ad_error_size(), 0U);
}

}  // namespace
