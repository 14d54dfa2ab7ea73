#!/usr/bin/env bash
# clang-tidy, with the tree's .clang-tidy, refuses a goto in a source, a
# goto in a header of the tests, and one in a header reached through an
# include folder outside src/, tests/ and fuzz/ (the header filter takes
# every header but the system's).
#   goto_test.sh <clang-tidy> <source tree>
set -euo pipefail
tidy=$1
cd "$2"
elsewhere=$(mktemp -d)
trap 'rm -rf "$elsewhere"' EXIT
mkdir "$elsewhere/include"
cp tests/rules/goto_in_header.h "$elsewhere/include/goto_elsewhere.h"
printf '#include <goto_elsewhere.h>\n\nint twice(int to) { return count_up(to) + count_up(to); }\n' >"$elsewhere/uses.cpp"
for source in tests/rules/goto.cpp tests/rules/goto_in_header.cpp "$elsewhere/uses.cpp"; do
  flags=(-std=c++20 "-I$elsewhere/include")
  if output=$("$tidy" --quiet --config-file=.clang-tidy "$source" -- "${flags[@]}" 2>&1); then
    echo "clang-tidy let a goto through in $source:"
    echo "$output"
    exit 1
  fi
  if ! grep -q 'cppcoreguidelines-avoid-goto' <<<"$output"; then
    echo "clang-tidy failed on $source, but not on the goto:"
    echo "$output"
    exit 1
  fi
  echo "goto refused: $(grep -m 1 -o '^[^:]*:[0-9]*' <<<"$output")"
done
