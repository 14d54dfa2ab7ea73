// Everything that differs between compilers, C++ libraries and machines, in
// one place. The rest of the tree is plain standard C++ and gets the same
// digits on every machine.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <system_error>
#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

// AD_HAVE_FLOATING_FROM_CHARS is 1 where the C++ library has a floating-point
// std::from_chars, else 0; the build finds out by compiling a call (see the
// top-level CMakeLists.txt), since the library's version says too little.
#if !defined(AD_HAVE_FLOATING_FROM_CHARS)
#error "AD_HAVE_FLOATING_FROM_CHARS comes from the build (ad_portability)"
#endif

// AD_EXCEPTIONS is 1 where C++ exceptions are compiled in, 0 where they are
// not: the C++ libraries for WebAssembly (Zig's and Debian's) are built
// without them, and a fatal stop there ends the program where it happens
// (see FatalStopGuard).
#if defined(__cpp_exceptions) || defined(_CPPUNWIND)
#define AD_EXCEPTIONS 1
#else
#define AD_EXCEPTIONS 0
#endif

// AD_WASM_EXPORT(name) before a function's declaration exports it from a
// WebAssembly module under `name` (a string); elsewhere it is nothing.
#if defined(__wasm__)
#define AD_WASM_EXPORT(name) __attribute__((export_name(name)))
#else
#define AD_WASM_EXPORT(name)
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

// The double nearest to the decimal text [first, last), ties to even, or
// nothing when the text is not wholly a number; the caller leaves room for
// one more character at `last`. Out of the doubles' range it gives an
// infinity when `at_least_one` (the text's magnitude is 1 or more) and zero
// otherwise.
#if AD_HAVE_FLOATING_FROM_CHARS
inline std::optional<double> decimal_text_to_double(char* first, char* last, bool at_least_one) {
  double value = 0.0;
  const auto [stop, error] = std::from_chars(first, last, value);
  if (error == std::errc::result_out_of_range) {
    // from_chars stores nothing beyond the doubles.
    return at_least_one ? std::numeric_limits<double>::infinity() : 0.0;
  }
  if (error != std::errc() || stop != last) {
    return std::nullopt;
  }
  return value;
}
#else
// A C++ library without a floating-point from_chars (libc++ before LLVM 20):
// the C library's strtod, which is just as exact here. glibc's, musl's,
// macOS's and FreeBSD's round correctly, ties to even, however many digits
// come; the program never calls setlocale, so the "C" locale's point is the
// one strtod reads; and out of range it returns the infinity or the zero (or
// the subnormal) that the rounding gives, which is the value wanted.
inline std::optional<double> decimal_text_to_double(char* first, char* last, bool /*at_least_one*/) {
  *last = '\0';
  char* stop = nullptr;
  const double value = std::strtod(first, &stop);
  if (stop != last) {
    return std::nullopt;
  }
  return value;
}
#endif

}  // namespace ad::portability

namespace ad {

// Where in the source an operation is written, for the fatal stop's report:
// SourceLocation::current() as a default argument is evaluated where the
// call is. From std::source_location where the C++ library has it; otherwise
// (clang 14 with libstdc++ 12 or libc++ 14) from the compiler's builtins,
// which a default argument evaluates at the call site just the same; with
// neither, the location is unknown.
#if defined(__cpp_lib_source_location)
class SourceLocation {
 public:
  static constexpr SourceLocation current(std::source_location where = std::source_location::current()) {
    return SourceLocation(where);
  }
  const char* file() const { return where_.file_name(); }
  unsigned line() const { return where_.line(); }
  unsigned column() const { return where_.column(); }

 private:
  constexpr explicit SourceLocation(std::source_location where) : where_(where) {}
  std::source_location where_;
};
#else
#if defined(__GNUC__) || defined(__clang__)
#define AD_SOURCE_FILE __builtin_FILE()
#define AD_SOURCE_LINE __builtin_LINE()
#define AD_SOURCE_COLUMN __builtin_COLUMN()
#else
#define AD_SOURCE_FILE "unknown"
#define AD_SOURCE_LINE 0u
#define AD_SOURCE_COLUMN 0u
#endif
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = AD_SOURCE_FILE, unsigned line = AD_SOURCE_LINE,
                                          unsigned column = AD_SOURCE_COLUMN) {
    return SourceLocation(file, line, column);
  }
  const char* file() const { return file_; }
  unsigned line() const { return line_; }
  unsigned column() const { return column_; }

 private:
  constexpr SourceLocation(const char* file, unsigned line, unsigned column)
      : file_(file), line_(line), column_(column) {}
  const char* file_;
  unsigned line_;
  unsigned column_;
};
#endif

}  // namespace ad
