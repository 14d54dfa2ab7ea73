#!/usr/bin/env bash
# clang-tidy, with the tree's .clang-tidy, refuses a goto in a source and a
# goto in a header of the tests.
#   goto_test.sh <clang-tidy> <source tree>
set -euo pipefail
tidy=$1
cd "$2"
for source in tests/rules/goto.cpp tests/rules/goto_in_header.cpp; do
  if output=$("$tidy" --quiet "$source" -- -std=c++20 2>&1); then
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
