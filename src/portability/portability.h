// Everything that differs between compilers, C++ libraries and machines, in
// one place. The rest of the tree is plain standard C++ and gets the same
// digits on every machine.
#pragma once

#include <cstdint>

// AD_HAVE_FLOATING_FROM_CHARS is 1 where the C++ library has a floating-point
// std::from_chars, else 0; the build finds out by compiling a call (see the
// top-level CMakeLists.txt), since the library's version says too little.
#if !defined(AD_HAVE_FLOATING_FROM_CHARS)
#error "AD_HAVE_FLOATING_FROM_CHARS comes from the build (ad_portability)"
#endif

namespace ad::portability {

// The full product of two 64-bit integers.
struct Product128 {
  std::uint64_t high;
  std::uint64_t low;
  bool operator==(const Product128&) const = default;
};

// The product from four 32 x 32-bit products, for compilers and targets
// without a 128-bit integer (32-bit targets, MSVC). Compiled everywhere, so
// that the tests compare it with the compiler's own product.
constexpr Product128 multiply_64_portable(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t a_low = a & 0xFFFFFFFF;
  const std::uint64_t a_high = a >> 32;
  const std::uint64_t b_low = b & 0xFFFFFFFF;
  const std::uint64_t b_high = b >> 32;
  const std::uint64_t low_low = a_low * b_low;
  const std::uint64_t high_low = a_high * b_low;
  const std::uint64_t low_high = a_low * b_high;
  const std::uint64_t high_high = a_high * b_high;
  const std::uint64_t middle = (low_low >> 32) + (high_low & 0xFFFFFFFF) + (low_high & 0xFFFFFFFF);
  return {high_high + (high_low >> 32) + (low_high >> 32) + (middle >> 32),
          (middle << 32) | (low_low & 0xFFFFFFFF)};
}

constexpr Product128 multiply_64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using uint128 = unsigned __int128;
  const uint128 product = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  return multiply_64_portable(a, b);
#endif
}

}  // namespace ad::portability
