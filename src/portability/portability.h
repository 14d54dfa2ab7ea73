// Everything that differs between compilers and machines, in one place: the
// inlining attributes, the 64 x 64 -> 128-bit product, and eight-byte loads
// and stores in a fixed byte order. The rest of the tree is plain standard
// C++ and gets the same digits on every machine.
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// AD_HAVE_FLOATING_FROM_CHARS is 1 where the C++ library has a floating-point
// std::from_chars, else 0; the build finds out by compiling a call (see the
// top-level CMakeLists.txt), since the library's version says too little.
#if !defined(AD_HAVE_FLOATING_FROM_CHARS)
#error "AD_HAVE_FLOATING_FROM_CHARS comes from the build (ad_portability)"
#endif

// Inlining hints for the few functions whose placement the measured figures
// depend on. Compilers that do not know them lose speed, never correctness.
#if defined(__GNUC__) || defined(__clang__)
#define AD_ALWAYS_INLINE [[gnu::always_inline]] inline
#define AD_NOINLINE [[gnu::noinline]]
#define AD_COLD [[gnu::cold]]
#else
#define AD_ALWAYS_INLINE inline
#define AD_NOINLINE
#define AD_COLD
#endif

namespace ad::portability {

// The full product of two 64-bit integers.
struct Product128 {
  std::uint64_t high;
  std::uint64_t low;
};

AD_ALWAYS_INLINE Product128 multiply_64(std::uint64_t a, std::uint64_t b) {
#if defined(__SIZEOF_INT128__)
  __extension__ using uint128 = unsigned __int128;
  const uint128 product = static_cast<uint128>(a) * b;
  return {static_cast<std::uint64_t>(product >> 64), static_cast<std::uint64_t>(product)};
#else
  // Four 32 x 32-bit products (32-bit targets have no 128-bit integer).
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
#endif
}

constexpr std::uint64_t byte_swap_64(std::uint64_t value) {
#if defined(__GNUC__) || defined(__clang__)
  return __builtin_bswap64(value);
#else
  std::uint64_t swapped = 0;
  for (int i = 0; i < 8; ++i, value >>= 8) {
    swapped = (swapped << 8) | (value & 0xFF);
  }
  return swapped;
#endif
}

static_assert(std::endian::native == std::endian::little || std::endian::native == std::endian::big,
              "mixed-endian machines are not supported");

// Eight bytes as one integer whose lowest byte is the first in memory, on
// every machine: the digit code reads text eight characters at a time with
// the first character in the low bits.
AD_ALWAYS_INLINE std::uint64_t load_little_endian_64(const char* p) {
  std::uint64_t value;
  std::memcpy(&value, p, sizeof value);
  if constexpr (std::endian::native == std::endian::big) {
    value = byte_swap_64(value);
  }
  return value;
}

// The inverse: the lowest byte of value goes first in memory.
AD_ALWAYS_INLINE void store_little_endian_64(char* p, std::uint64_t value) {
  if constexpr (std::endian::native == std::endian::big) {
    value = byte_swap_64(value);
  }
  std::memcpy(p, &value, sizeof value);
}

}  // namespace ad::portability
