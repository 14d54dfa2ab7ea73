// The number text and the prompt loop against independent oracles: glibc's
// printf and strtod (exact and correctly rounded in the "C" locale), and the
// model of a line in model/line_model.h. Seeded and repeatable.
//
// AD_DIFFERENTIAL_SCALE=F multiplies every count (a nightly run: 20 or more).
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "fake_streams.h"
#include "inverse/solver.h"
#include "main/dialogue/dialogue.h"
#include "main/lines/line_reader.h"
#include "main/number/format_number.h"
#include "main/number/parse_number.h"
#include "model/line_model.h"
#include "transcripts.h"

namespace {

using namespace std::string_view_literals;

// AD_DIFFERENTIAL_SCALE=F multiplies every count by F (20 for a nightly run);
// without it, the build's AD_DIFFERENTIAL_DEFAULT_SCALE does (a fraction
// under an emulator); at least one case each.
std::size_t scaled(std::size_t count) {
  const char* scale = std::getenv("AD_DIFFERENTIAL_SCALE");
  if (scale == nullptr) {
    scale = std::getenv("AD_DIFFERENTIAL_DEFAULT_SCALE");
  }
  const double factor = scale != nullptr ? std::strtod(scale, nullptr) : 1.0;
  const double scaled_count = static_cast<double>(count) * (factor > 0 ? factor : 1.0);
  return scaled_count < 1.0 ? 1 : static_cast<std::size_t>(scaled_count);
}

std::string printf_text(const char* format, auto... args) {
  char buffer[2048];
  const int n = std::snprintf(buffer, sizeof buffer, format, args...);
  return std::string(buffer, static_cast<std::size_t>(n));
}

// Finite doubles from every part of the range: random bit patterns, values
// with few binary fraction digits, which make exact decimal ties, and random
// significands in every binade around 2^53.
class DoubleSource {
 public:
  explicit DoubleSource(std::uint64_t seed) : rng_(seed) {}

  double next() {
    switch (rng_() % 4) {
      case 0: {
        double value;
        do {
          const std::uint64_t bits = rng_();
          std::memcpy(&value, &bits, sizeof value);
        } while (!std::isfinite(value));
        return value;
      }
      case 1: {  // an integer plus a dyadic fraction: ties at 2 and 6 decimals
        const double whole = static_cast<double>(rng_() % 2000000) - 1000000.0;
        const int shift = 1 + static_cast<int>(rng_() % 24);
        return whole + std::ldexp(static_cast<double>(rng_() % (1u << shift)), -shift);
      }
      case 3: {  // every binade from 2^-30 to 2^70, the fast paths' edges among them
        const double significand = 1.0 + static_cast<double>(rng_() >> 12) * 0x1p-52;
        return std::ldexp(rng_() % 2 ? significand : -significand, static_cast<int>(rng_() % 100) - 30);
      }
      default: {  // moderate magnitudes, where the answers live
        std::uniform_real_distribution<double> uniform(-1e7, 1e7);
        return uniform(rng_) * std::pow(10.0, static_cast<double>(static_cast<int>(rng_() % 21) - 10));
      }
    }
  }

  std::mt19937_64& rng() { return rng_; }

 private:
  std::mt19937_64 rng_;
};

TEST(Differential, FormatFixedMatchesPrintf) {
  DoubleSource source(1);
  const std::size_t count = scaled(3'000'000);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = source.next();
    for (const int digits : {2, 6}) {
      const std::string expected = printf_text("%.*f", digits, value);
      ASSERT_EQ(ad::format_fixed(value, digits), expected)
          << printf_text("%a", value) << " digits " << digits;
    }
  }
  // Every other number of decimals the fast path takes, on fewer values.
  for (std::size_t i = 0; i < count / 10; ++i) {
    const double value = source.next();
    for (const int digits : {0, 1, 3, 4, 5, 7, 8, 9, 10}) {
      const std::string expected = printf_text("%.*f", digits, value);
      ASSERT_EQ(ad::format_fixed(value, digits), expected)
          << printf_text("%a", value) << " digits " << digits;
    }
  }
  for (const int digits : {0, 2, 6, 10, 17}) {
    EXPECT_EQ(ad::format_fixed(std::numeric_limits<double>::infinity(), digits), "inf");
    EXPECT_EQ(ad::format_fixed(-std::numeric_limits<double>::infinity(), digits), "-inf");
    EXPECT_EQ(ad::format_fixed(std::numeric_limits<double>::quiet_NaN(), digits), "NaN");
    EXPECT_EQ(ad::format_fixed(-0.0, digits), printf_text("%.*f", digits, -0.0));
    EXPECT_EQ(ad::format_fixed(std::numeric_limits<double>::denorm_min(), digits),
              printf_text("%.*f", digits, std::numeric_limits<double>::denorm_min()));
  }
}

// Significant digits of a positional number text.
std::size_t significant_digits(const std::string& text) {
  std::string digits;
  for (const char c : text) {
    if (c >= '0' && c <= '9') {
      digits += c;
    }
  }
  const std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) {
    return 1;
  }
  const std::size_t last = digits.find_last_not_of('0');
  return last - first + 1;
}

// The closest decimal of n significant digits (printf's %.ng) is never
// closer to the value than the closest of n + 1 digits, which include it.
// Away from a power of two the doubles next to the value are equally far on
// both sides, so the texts that read back as the value lie symmetrically
// around it: if the closest text one digit shorter than `length` does not
// read back, no shorter one does, and that one is enough to try. At a power
// of two the next double down is twice as close as the next one up, and
// every shorter count is tried.
std::size_t fewest_digits_to_try(double value, std::size_t length) {
  int exponent = 0;
  const bool power_of_two = std::fabs(std::frexp(value, &exponent)) == 0.5;
  return power_of_two || length < 2 ? 1 : length - 1;
}

TEST(Differential, FormatShortestIsShortestAndReadsBack) {
  DoubleSource source(2);
  const std::size_t count = scaled(1'000'000);
  for (std::size_t i = 0; i < count; ++i) {
    const double value = source.next();
    const std::string text = ad::format_shortest(value);
    ASSERT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    ASSERT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
    const std::size_t length = significant_digits(text);
    for (std::size_t n = fewest_digits_to_try(value, length); n < length; ++n) {
      const std::string shorter = printf_text("%.*g", static_cast<int>(n), value);
      ASSERT_NE(std::strtod(shorter.c_str(), nullptr), value)
          << text << " has " << length << " digits, but " << shorter << " reads back";
    }
  }
}

// Random texts of the number grammar.
class NumberTextSource {
 public:
  explicit NumberTextSource(std::uint64_t seed) : doubles_(seed) {}

  std::string next() {
    // The midpoints need a long double wider than double to be exact; where
    // it is not (32-bit ARM), other machines' runs cover them.
    constexpr bool exact_midpoints = std::numeric_limits<long double>::digits > 53;
    const auto kind = rng()() % 4;
    switch (kind) {
      case 0:
        return random_decimal();
      case 1:
      case 2:
        if (!exact_midpoints) {
          return random_decimal();
        }
        return midpoint(kind == 2);
      default:
        return printf_text("%.*g", 1 + static_cast<int>(rng()() % 17), doubles_.next());
    }
  }

 private:
  std::mt19937_64& rng() { return doubles_.rng(); }

  std::string digits(std::size_t n) {
    std::string text;
    for (std::size_t i = 0; i < n; ++i) {
      text += static_cast<char>('0' + rng()() % 10);
    }
    return text;
  }

  // 1 to 1,000 digits, a point anywhere or nowhere, an exponent up to +-400
  // or far beyond.
  std::string random_decimal() {
    std::string text = rng()() % 2 ? "-" : (rng()() % 2 ? "+" : "");
    const std::size_t length = 1 + (rng()() % 4 == 0 ? rng()() % 1000 : rng()() % 25);
    std::string mantissa = digits(length);
    if (rng()() % 4 != 0) {
      mantissa.insert(rng()() % (mantissa.size() + 1), ".");
    }
    text += mantissa;
    switch (rng()() % 4) {
      case 0:
        break;
      case 1:
        text += printf_text("e%d", static_cast<int>(rng()() % 801) - 400);
        break;
      case 2:
        text += printf_text("E%+d", static_cast<int>(rng()() % 1'000'001) - 500'000);
        break;
      default:
        text += "e-" + digits(1 + rng()() % 30);
        break;
    }
    return text;
  }

  // The exact midpoint between a double and the next one up, written out in
  // full (long double holds it exactly), optionally nudged by a last digit
  // beyond the 768th significant one.
  std::string midpoint(bool nudged) {
    double low;
    do {
      low = std::fabs(doubles_.next());
    } while (!(low < std::numeric_limits<double>::max()));
    const double high = std::nextafter(low, std::numeric_limits<double>::infinity());
    const long double middle = (static_cast<long double>(low) + high) / 2;
    std::string text = printf_text("%.1100Lf", middle);
    if (middle >= 1e300L) {
      text = printf_text("%.1000Le", middle);
    }
    std::size_t mantissa_end = text.find('e');
    if (mantissa_end == std::string::npos) {
      mantissa_end = text.size();
    }
    std::string mantissa = text.substr(0, mantissa_end);
    const std::string exponent = text.substr(mantissa_end);
    mantissa.erase(mantissa.find_last_not_of('0') + 1);
    if (nudged) {
      mantissa.append(800, '0').push_back('1');
    }
    return mantissa + exponent;
  }

  DoubleSource doubles_;
};

TEST(Differential, ParseNumberMatchesStrtod) {
  NumberTextSource source(3);
  const std::size_t count = scaled(600'000);
  for (std::size_t i = 0; i < count; ++i) {
    const std::string text = source.next();
    const auto parsed = ad::parse_number(text);
    ASSERT_TRUE(parsed.has_value()) << text;
    const double expected = std::strtod(text.c_str(), nullptr);
    ASSERT_EQ(std::memcmp(&*parsed, &expected, sizeof expected), 0)
        << text << ": " << printf_text("%a", *parsed) << " != " << printf_text("%a", expected);
  }
}

// ---- The prompt loop against the model in model/line_model.h -----------

// The answer the loop must print for one line, or nothing for a quit word.
std::optional<std::string> model_answer(const std::string& line) {
  const ad::model::Line meaning = ad::model::line_meaning(line);
  switch (meaning.meaning) {
    case ad::model::Meaning::quit:
      return std::nullopt;
    case ad::model::Meaning::not_a_number:
      return ad::testing::not_a_number;
    case ad::model::Meaning::number:
      break;
  }
  const auto x = ad::solve_x(meaning.value);
  if (!x) {
    return ad::testing::no_solution;
  }
  return std::isinf(*x) ? std::string(*x > 0 ? "  x = inf\n" : "  x = -inf\n")
                        : printf_text("  x = %.6f\n", *x);
}

class RandomLines {
 public:
  explicit RandomLines(std::uint64_t seed) : numbers_(seed), rng_(seed + 1) {}

  std::string next() {
    static const char* const spaces[] = {" ", "\t", "\r", "\v", "\f", "\xC2\x85", "\xC2\xA0", "\xE1\x9A\x80",
                                         "\xE2\x80\x80", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xAF",
                                         "\xE2\x81\x9F", "\xE3\x80\x80",
                                         // not white space:
                                         "\xEF\xBB\xBF", "\xE2\x80\x8B", "\x1C"};
    const auto pad = [&] {
      std::string text;
      for (int n = static_cast<int>(rng_() % 3); n > 0; --n) text += spaces[rng_() % std::size(spaces)];
      return text;
    };
    std::string core;
    switch (rng_() % 8) {
      case 0:
      case 1:
      case 2:
        core = numbers_.next();
        break;
      case 3: {  // AD values in the curve's range
        core = printf_text("%.*f", static_cast<int>(rng_() % 4),
                           std::uniform_real_distribution<double>(-2e6, 6e5)(rng_));
        break;
      }
      case 4: {  // random bytes, often invalid UTF-8 (no line feeds)
        for (int n = 1 + static_cast<int>(rng_() % 8); n > 0; --n) {
          char c = static_cast<char>(rng_() % 256);
          core += c == '\n' ? 'x' : c;
        }
        break;
      }
      case 5: {
        static constexpr std::string_view words[] = {
            "inf",
            "-INF",
            "Infinity",
            "nan",
            "qq",
            "quit",
            "1e",
            ".",
            "+",
            "0x1",
            "1 000",
            "q ",
            "\xED\xA0\x80",
            "\xC0\xAF",
            "1\0"
            "2"sv,
            "\0"sv,
        };
        core = std::string(words[rng_() % std::size(words)]);
        break;
      }
      case 6:
        core = std::string(1 + rng_() % 70000, static_cast<char>('0' + rng_() % 10));  // overlong line
        break;
      default:
        core = rng_() % 200 == 0 ? "q" : "";
        break;
    }
    return pad() + core + pad();
  }

 private:
  NumberTextSource numbers_;
  std::mt19937_64 rng_;
};

// One dialogue of up to 100 model lines: the input, and what the model says
// the program must print for it.
struct ModelDialogue {
  std::string input;
  std::string expected;
};

ModelDialogue model_dialogue(RandomLines& lines) {
  ModelDialogue dialogue{"", ad::testing::start_up};
  for (int i = 0; i < 100; ++i) {
    const std::string line = lines.next();
    dialogue.input += line + "\n";
    dialogue.expected += ad::testing::prompt;
    const auto answer = model_answer(line);
    if (!answer) {
      break;
    }
    dialogue.expected += *answer;
    if (i == 99) {
      dialogue.expected += ad::testing::prompt;  // end of input
    }
  }
  return dialogue;
}

std::string run_in_blocks(const std::string& input, std::size_t block) {
  ad::testing::ScriptedSource source(input, block);
  auto reader = std::make_unique<ad::LineReader>(source);
  ad::testing::RecordingSink out;
  ad::testing::RecordingSink err;
  EXPECT_EQ(ad::run_dialogue(*reader, ad::StandardOutput{out}, ad::StandardError{err}, 1), 0);
  return out.text;
}

TEST(Differential, PromptLoopMatchesTheModel) {
  RandomLines lines(4);
  std::mt19937_64 rng(5);
  const std::size_t dialogues = scaled(600);
  for (std::size_t d = 0; d < dialogues; ++d) {
    const ModelDialogue dialogue = model_dialogue(lines);
    ASSERT_EQ(run_in_blocks(dialogue.input, 1 + rng() % 5000), dialogue.expected) << "dialogue " << d;
  }
}

// Block boundaries inside every kind of token: each block size from 1 up.
TEST(Differential, PromptLoopMatchesTheModelAtEveryBlockSize) {
  RandomLines lines(6);
  const std::size_t largest = scaled(64);
  for (std::size_t block = 1; block <= largest; ++block) {
    const ModelDialogue dialogue = model_dialogue(lines);
    ASSERT_EQ(run_in_blocks(dialogue.input, block), dialogue.expected) << "block size " << block;
  }
}

}  // namespace
