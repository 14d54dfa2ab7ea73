// What differs between compilers and machines, every branch compiled here:
// the compiler's 128-bit product (where it has one) and the portable one from
// four 32-bit products, both held to schoolbook multiplication in 16-bit
// digits; and where a source location comes from.
#include "portability/portability.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using ad::portability::Product128;

// The oracle: the product digit by digit in base 2^16, as on paper.
Product128 schoolbook(std::uint64_t a, std::uint64_t b) {
  std::array<std::uint32_t, 8> digits{};
  for (int i = 0; i < 4; ++i) {
    std::uint32_t carry = 0;
    const auto a_digit = static_cast<std::uint32_t>((a >> (16 * i)) & 0xFFFF);
    for (int j = 0; j < 4; ++j) {
      const auto b_digit = static_cast<std::uint32_t>((b >> (16 * j)) & 0xFFFF);
      const std::uint32_t sum = digits[i + j] + a_digit * b_digit + carry;  // < 2^32
      digits[i + j] = sum & 0xFFFF;
      carry = sum >> 16;
    }
    digits[i + 4] = carry;
  }
  Product128 product{0, 0};
  for (int k = 0; k < 4; ++k) {
    product.low |= std::uint64_t{digits[k]} << (16 * k);
    product.high |= std::uint64_t{digits[k + 4]} << (16 * k);
  }
  return product;
}

std::vector<std::uint64_t> factors() {
  constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
  std::vector<std::uint64_t> values = {0,
                                       1,
                                       2,
                                       0xFFFFFFFF,
                                       0x100000000,
                                       0x100000001,
                                       max,
                                       max - 1,
                                       max / 2,
                                       std::uint64_t{1} << 63,
                                       (std::uint64_t{1} << 53) - 1,  // a double's largest mantissa
                                       100'000'000,
                                       0xFFFFFFFF00000000,
                                       0x00000000FFFFFFFF};
  std::mt19937_64 random(20261215);
  for (int i = 0; i < 2000; ++i) {
    values.push_back(random() >> (random() % 64));  // every size of factor
  }
  return values;
}

TEST(Portability, BothProductsAreTheSchoolbookProduct) {
  const std::vector<std::uint64_t> values = factors();
  for (std::size_t i = 0; i < values.size(); ++i) {
    for (std::size_t j = i; j < values.size(); j += 1 + j % 37) {
      const Product128 expected = schoolbook(values[i], values[j]);
      EXPECT_EQ(ad::portability::multiply_64(values[i], values[j]), expected)
          << values[i] << " x " << values[j];
      EXPECT_EQ(ad::portability::multiply_64_portable(values[i], values[j]), expected)
          << values[i] << " x " << values[j];
    }
  }
}

TEST(Portability, SourceLocationIsTheCallersWhereverItComesFrom) {
  const int line = __LINE__ + 1;
  const ad::SourceLocation where = ad::SourceLocation::current();
  EXPECT_STREQ(where.file(), "tests/portability_test.cpp");
  EXPECT_EQ(where.line(), static_cast<unsigned>(line));
  EXPECT_GT(where.column(), 0u);
}

}  // namespace

namespace {

// The text to double conversion this build uses (from_chars, or strtod where
// the C++ library has none): the C library's strtod over the whole text is
// the oracle; text after the number makes it none.
TEST(Portability, DecimalTextIsTheNearestDoubleOrNothing) {
  struct Case {
    std::string text;
    bool at_least_one;
    std::optional<double> expected;
  };
  const Case cases[] = {
      {"1.5", true, std::strtod("1.5", nullptr)},
      {"273740", true, 273740.0},
      {"0.1", false, std::strtod("0.1", nullptr)},
      {"1.5x", true, std::nullopt},
      {"1.5e", true, std::nullopt},
      {"1e400", true, std::numeric_limits<double>::infinity()},
      {"1e-400", false, 0.0},
  };
  for (const Case& c : cases) {
    std::string room = c.text + '\0';  // room for one more character
    EXPECT_EQ(
        ad::portability::decimal_text_to_double(room.data(), room.data() + c.text.size(), c.at_least_one),
        c.expected)
        << c.text;
  }
}

}  // namespace
