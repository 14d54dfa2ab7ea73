#include "main/number/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>

namespace {

using ad::format_fixed;
using ad::format_shortest;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

struct FormatCase {
  double value;
  std::string text;
};

TEST(FormatShortest, PlainPositionalNotation) {
  const FormatCase cases[] = {
      {5.0, "5"},
      {10.0, "10"},
      {0.5, "0.5"},
      {-2.25, "-2.25"},
      {0.1, "0.1"},
      {1.0 / 3.0, "0.3333333333333333"},
      {1e21, "1000000000000000000000"},
      {1e-7, "0.0000001"},
      {123456789012345680.0, "123456789012345680"},
      {1e23, "100000000000000000000000"},  // not its exact value, 99999999999999991611392
      {-8.288201817622425e123, "-8288201817622425" + std::string(108, '0')},
      {1234.5, "1234.5"},
      {0.001234, "0.001234"},
      {9007199254740993.0, "9007199254740992"},
      {-0.0, "-0"},
      {inf, "inf"},
      {-inf, "-inf"},
      {nan, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_shortest(c.value), c.text) << c.text;
  }
}

TEST(FormatShortest, ExtremesFitAndReadBack) {
  for (const double value : {std::numeric_limits<double>::max(), std::numeric_limits<double>::lowest(),
                             std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min()}) {
    const std::string text = format_shortest(value);
    EXPECT_EQ(text.find_first_of("eE"), std::string::npos) << text;
    EXPECT_EQ(std::strtod(text.c_str(), nullptr), value) << text;
  }
  EXPECT_EQ(format_shortest(std::numeric_limits<double>::denorm_min()), "0." + std::string(323, '0') + "5");
}

struct FixedCase {
  double value;
  int digits;
  const char* text;
};

TEST(FormatFixed, RoundsTheExactBinaryValueTiesToEven) {
  const FixedCase cases[] = {
      {0.125, 2, "0.12"},  // exact tie: down to even
      {0.375, 2, "0.38"},  // exact tie: up to even
      {2.675, 2, "2.67"},  // binary value lies below the tie
      {1.005, 2, "1.00"},  // likewise
      {0.5, 0, "0"},       //
      {1.5, 0, "2"},       //
      {2.5, 0, "2"},       //
      {169386.0, 2, "169386.00"},
      {64.03695099999999, 6, "64.036951"},
      {0.0000005, 6, "0.000000"},  // just below the tie in binary
      {0.00000050000000000000004, 6, "0.000001"},
      {-0.0000004, 6, "-0.000000"},  // the sign stays
      {-0.0, 2, "-0.00"},
      {0.0, 6, "0.000000"},
      {4503599627370496.0, 6, "4503599627370496.000000"},  // 2^52: integers from here on
      {9007199254740991.0, 2, "9007199254740991.00"},      // 2^53 - 1
      {4503599627370495.5, 6, "4503599627370495.500000"},  // just below 2^52
      {9007199254740992.0, 6, "9007199254740992.000000"},  // 2^53
      // Where the rounded digits move from one eight-digit word to two, and
      // past the sixteen that two hold.
      {99.9999996, 6, "100.000000"},
      {0.999999995, 8, "1.00000000"},
      {9.5, 0, "10"},
      {99999999.5, 0, "100000000"},
      {99999999.99999999, 6, "100000000.000000"},
      {0x1.2a05f1fffffffp+33, 6, "9999999999.999998"},  // 10^10 - 2^-19: sixteen digits
      {1e10, 6, "10000000000.000000"},                  // seventeen
      {0x1p-11, 6, "0.000488"},                         // the smallest binade taken inline
      {0x1.fffffffffffffp-12, 8, "0.00048828"},         // just below it
      {1e21, 2, "1000000000000000000000.00"},
      {1e23, 0, "99999999999999991611392"},  // every integer digit, exact
      {inf, 6, "inf"},
      {-inf, 2, "-inf"},
      {nan, 6, "NaN"},
      {-0.001, 2, "-0.00"},  // negative, rounded to zero: the sign stays
      {-0.004999, 2, "-0.00"},
      {-1e-300, 6, "-0.000000"},
      {-nan, 2, "NaN"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(format_fixed(c.value, c.digits), c.text) << c.text;
  }
}

TEST(FormatFixed, LargestValuesFit) {
  const std::string max = format_fixed(std::numeric_limits<double>::lowest(), 6);
  EXPECT_EQ(max.size(), 1 + 309 + 1 + 6u);
  EXPECT_EQ(max.substr(0, 6), "-17976");
  EXPECT_EQ(max.substr(max.size() - 7), ".000000");
  // Many decimals: the exact binary value, then zeros.
  const std::string tenth = format_fixed(0.1, 100);
  EXPECT_EQ(tenth.substr(0, 57), "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(tenth.substr(57), std::string(100 - 55, '0'));
}

// Room too small is the caller's fault: it throws rather than hand back an
// empty or cut number, and writes nothing past the room.
TEST(WriteFixed, TooLittleRoomThrowsAndStaysInside) {
  struct TooSmall {
    double value;
    int digits;
    std::size_t room;
  };
  const TooSmall cases[] = {
      {11.464527, 6, 0}, {11.464527, 6, 1}, {11.464527, 6, 8},  // nothing, the integer, the decimals
      {-inf, 2, 3},      {1e300, 0, 300},   {0.1, 40, 20},      // inf, a large integer, many decimals
  };
  for (const auto& c : cases) {
    std::string room(c.room + 1, '#');
    EXPECT_THROW(ad::write_fixed(c.value, c.digits, std::span<char>(room.data(), c.room)), std::logic_error)
        << c.value << " in " << c.room;
    EXPECT_EQ(room.back(), '#') << c.value << " in " << c.room;
  }
}

}  // namespace
