#include "main/number/parse_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "main/number/decimal_to_double.h"
#include "model/line_model.h"

namespace {

using ad::parse_number;

constexpr double inf = std::numeric_limits<double>::infinity();

struct ParsedCase {
  std::string text;
  double value;
};

TEST(ParseNumber, AcceptsTheGrammar) {
  const ParsedCase cases[] = {
      {"12", 12.0},
      {"+12", 12.0},
      {"-12", -12.0},
      {"1.", 1.0},
      {".5", 0.5},
      {"-.5", -0.5},
      {"0012.5000", 12.5},
      {"1e3", 1000.0},
      {"1E+3", 1000.0},
      {"2.5e-3", 0.0025},
      {"1.e2", 100.0},
      {".5E1", 5.0},
      {"273740", 273740.0},
      {"1e0000000000000000000000000000000000000002", 100.0},
      {"0e99999999999999999999999999", 0.0},
      {"4.9406564584124654e-324", 4.9406564584124654e-324},  // smallest subnormal
      {"2.5e-324", 4.9406564584124654e-324},                 // above half of it
      {"1e-310", 1e-310},
      {"1.7976931348623157e308", std::numeric_limits<double>::max()},
  };
  for (const auto& c : cases) {
    const auto value = parse_number(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
  }
}

TEST(ParseNumber, RoundsToNearestTiesToEvenWithEveryDigit) {
  // 2^53 + 1 lies halfway between two doubles: ties go to the even one.
  EXPECT_EQ(parse_number("9007199254740993"), 9007199254740992.0);
  EXPECT_EQ(parse_number("9007199254740995"), 9007199254740996.0);
  // The exact midpoint between 1 and the next double ...
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
  EXPECT_EQ(parse_number(midpoint), 1.0);
  // ... decided by a digit far beyond the 768th significant one.
  const std::string nudged_up = midpoint + std::string(1000, '0') + "1";
  EXPECT_EQ(parse_number(nudged_up), std::nextafter(1.0, 2.0));
  EXPECT_EQ(parse_number(midpoint + std::string(1000, '0')), 1.0);
  // Long digit strings and leading zeros.
  EXPECT_EQ(parse_number(std::string(5000, '0').append("273740")), 273740.0);
  EXPECT_EQ(parse_number("0." + std::string(400, '0') + "1e401"), 1.0);
}

// The decimal digits of k * 5^n, schoolbook, least significant first.
std::string digits_times_power_of_five(std::uint64_t k, int n) {
  std::string digits;
  for (; k != 0; k /= 10) {
    digits += static_cast<char>('0' + k % 10);
  }
  for (int i = 0; i < n; ++i) {
    int carry = 0;
    for (char& digit : digits) {
      const int product = (digit - '0') * 5 + carry;
      digit = static_cast<char>('0' + product % 10);
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) {
      digits += static_cast<char>('0' + carry % 10);
    }
  }
  return {digits.rbegin(), digits.rend()};
}

TEST(ParseNumber, TheLongestMidpointIsDecidedByItsLastDigit) {
  // (2^54 - 1) * 2^-1075 lies halfway between (2^53 - 1) * 2^-1074 and
  // 2^-1021, the even one: its decimal digits are those of (2^54 - 1) * 5^1075.
  const std::string digits = digits_times_power_of_five((std::uint64_t{1} << 54) - 1, 1075);
  ASSERT_EQ(digits.size(), ad::BoundedDecimal::longest_midpoint_digits);
  ASSERT_LE(digits.size(), ad::BoundedDecimal::max_digits);
  const std::string exponent = "e" + std::to_string(static_cast<int>(digits.size()) - 1075);
  const std::string midpoint = "0." + digits + exponent;
  const double below = std::ldexp(static_cast<double>((std::uint64_t{1} << 53) - 1), -1074);
  const double above = std::ldexp(1.0, -1021);
  ASSERT_EQ(std::nextafter(below, 1.0), above);
  EXPECT_EQ(parse_number(midpoint), above);  // ties to even
  EXPECT_EQ(parse_number("0." + digits + std::string(100, '0') + "1" + exponent), above);
  std::string just_below = digits;
  just_below.back() = '4';  // the last digit is a 5
  EXPECT_EQ(parse_number("0." + just_below + std::string(100, '9') + exponent), below);
  EXPECT_EQ(parse_number("0." + just_below + exponent), below);
}

// Runs of zeros that end just before, at and just after a multiple of eight,
// where a number begins and where its dropped digits begin, and short
// numbers at the edges of exact double arithmetic (15 and 16 digits, powers
// of ten to 10^22 and beyond): each against the C library's strtod.
std::vector<std::string> zero_runs_and_exact_edges() {
  // 1 followed by 54 digits is the midpoint between 1 and the next double;
  // zeros up to the 800th digit, and beyond it the dropped digits begin.
  const std::string midpoint = "1.00000000000000011102230246251565404236316680908203125";
  const std::string to_dropped = midpoint + std::string(800 - 55, '0');
  std::vector<std::string> texts;
  for (const std::size_t run : {1, 7, 8, 9, 15, 16, 17}) {
    const std::string zeros(run, '0');
    for (const std::string& text :
         {zeros + "1", zeros + ".25", "0." + zeros + "1", "." + zeros + "3", "1" + zeros, "1" + zeros + ".5",
          "-" + zeros + "7e-3", to_dropped + zeros + "1", to_dropped + zeros, "9" + zeros + "1e5"}) {
      texts.push_back(text);
    }
  }
  for (const char* text : {"123456789012345", "999999999999999e22", "123456789012345e-22", "1234567890123456",
                           "9007199254740993", "9514242627359937e-22", "69977848286370165e15",
                           "6804755971877604743e22", "433705472472253e-23", "671640485196889e-23",
                           "999999999999999e23", "1e22", "1e23", "1e-22", "1e-23", "3.0000000000000003e22"}) {
    texts.emplace_back(text);
  }
  return texts;
}

TEST(ParseNumber, ZeroRunsAndExactArithmeticEdgesAgreeWithStrtod) {
  for (const std::string& text : zero_runs_and_exact_edges()) {
    const auto value = parse_number(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(*value, std::strtod(text.c_str(), nullptr)) << text;
  }
}

TEST(ParseNumber, OutOfRangeBecomesInfinityOrZeroOfTheSameSign) {
  const ParsedCase cases[] = {
      {"1e309", inf},
      {"-1e309", -inf},
      {"1e99999999999999999999999", inf},
      {"123456789" + std::string(400, '9'), inf},
      {"0.000001e-99999999999999999999", 0.0},
      {"1e-400", 0.0},
      {"2.4e-324", 0.0},  // below half the smallest subnormal
  };
  for (const auto& c : cases) {
    const auto value = parse_number(c.text);
    ASSERT_TRUE(value.has_value()) << c.text;
    EXPECT_EQ(*value, c.value) << c.text;
    EXPECT_EQ(std::signbit(*value), std::signbit(c.value)) << c.text;
  }
  const auto negative_underflow = parse_number("-1e-400");
  ASSERT_TRUE(negative_underflow.has_value());
  EXPECT_EQ(*negative_underflow, 0.0);
  EXPECT_TRUE(std::signbit(*negative_underflow));
}

TEST(ParseNumber, SignedZeroAndTheWords) {
  const auto negative_zero = parse_number("-0");
  ASSERT_TRUE(negative_zero.has_value());
  EXPECT_TRUE(std::signbit(*negative_zero));
  EXPECT_FALSE(std::signbit(*parse_number("+0.0")));

  for (const char* text : {"inf", "INF", "Inf", "infinity", "+InFiNiTy"}) {
    EXPECT_EQ(parse_number(text), inf) << text;
  }
  EXPECT_EQ(parse_number("-Infinity"), -inf);
  for (const char* text : {"nan", "NaN", "-nan", "+NAN"}) {
    const auto value = parse_number(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_TRUE(std::isnan(*value)) << text;
  }
  EXPECT_TRUE(std::signbit(*parse_number("-nan")));
}

TEST(ParseNumber, RejectsEverythingElse) {
  for (const std::string_view text : ad::model::not_numbers) {
    EXPECT_FALSE(parse_number(text).has_value()) << ::testing::PrintToString(std::string(text));
    EXPECT_FALSE(ad::model::is_number(std::string(text))) << "the model disagrees on " << text;
  }
}

}  // namespace
