// Where in the source an operation is written, for the fatal stop's report.
// std::source_location where the standard library has it (one pointer, read
// only when a report is written); otherwise (clang 14 with libstdc++ 12) the
// compiler's builtins, which a default argument evaluates at the call site
// just the same.
#pragma once

#include <version>
#if defined(__cpp_lib_source_location)
#include <source_location>
#endif

namespace ad {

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
class SourceLocation {
 public:
  static constexpr SourceLocation current(const char* file = __builtin_FILE(),
                                          unsigned line = __builtin_LINE(),
                                          unsigned column = __builtin_COLUMN()) {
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
