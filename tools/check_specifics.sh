#!/usr/bin/env bash
# Compiler and machine specifics stay in src/portability (and system calls in
# the POSIX layer): everywhere else the C++ is plain standard C++.
#
#   tools/check_specifics.sh [file...]
#
# With no file, checks the C and C++ sources of src/, tests/, fuzz/ and
# tools/ below the current folder, outside src/portability and
# src/main/platform/posix. Prints each offending line and exits with 1 if
# there is one. What it refuses:
#   - every reserved identifier (a leading "__", or "_" and a capital), which
#     is the compiler's or the C library's: __attribute__, __builtin_*,
#     __int128, __uint128_t, __extension__, __asm__, __declspec, _MSC_VER,
#     __GNUC__, _Pragma, ...; except the standard ones (__cplusplus,
#     __LINE__, __FILE__, __func__, __VA_ARGS__, __VA_OPT__, __DATE__,
#     __TIME__, __has_include, __has_cpp_attribute, __STDC*, __cpp_*) and
#     _WIN32, by which the tests shared by both systems tell which they run on;
#   - attributes in a vendor's namespace ([[gnu::...]], [[clang::...]],
#     [[msvc::...]], [[using gnu: ...]]);
#   - every #pragma but "#pragma once", and asm;
#   - gettid, a Linux system call.
set -euo pipefail

standard='__cplusplus|__LINE__|__FILE__|__func__|__VA_ARGS__|__VA_OPT__|__DATE__|__TIME__|__has_include|__has_cpp_attribute|__STDC\w*|__cpp_\w+|_WIN32'
pattern="(?<!\\w)(?!(?:${standard})(?!\\w))_[A-Z_]\\w*|\\[\\[\\s*(?:using\\s+\\w+\\s*:|\\w+\\s*::)|#\\s*pragma(?!\\s+once\\b)|(?<!\\w)(?:asm|gettid)(?!\\w)"

if [ $# -eq 0 ]; then
  mapfile -t files < <(find src tests fuzz tools -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.c' -o -name '*.cc' \) \
    -not -path 'src/portability/*' -not -path 'src/main/platform/posix/*' | sort)
else
  files=("$@")
fi
if grep -n -H -P "$pattern" "${files[@]}"; then
  echo "compiler or system specifics outside src/portability and src/main/platform/posix (tools/check_specifics.sh)"
  exit 1
fi
