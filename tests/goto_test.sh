#!/usr/bin/env bash
# clang-tidy, with the tree's .clang-tidy, refuses a goto.
#   goto_test.sh <clang-tidy> <source tree>
set -euo pipefail
tidy=$1
cd "$2"
if output=$("$tidy" --quiet tests/rules/goto.cpp -- -std=c++20 2>&1); then
  echo "clang-tidy let a goto through:"
  echo "$output"
  exit 1
fi
if ! grep -q 'cppcoreguidelines-avoid-goto' <<<"$output"; then
  echo "clang-tidy failed, but not on the goto:"
  echo "$output"
  exit 1
fi
echo "goto refused"
