#!/usr/bin/env bash
# tools/check_specifics.py passes the tree; refuses every line of
# rules/specifics.fixture (one compiler or system specific each: a line that
# ends in a backslash is joined with the next, as the compiler joins it), and
# nothing else; lets rules/standard.fixture (standard C++ that looks alike,
# and specifics in comments) through; judges the files of a small tree of its
# own (a header however it is named, specifics over two lines); and refuses to
# judge nothing.
#   specifics_test.sh <source tree>
set -euo pipefail
cd "$1"
check=tools/check_specifics.py
python3 "$check"

fixture=tests/rules/specifics.fixture
expected=$(awk '!continued { print NR } { continued = /\\$/ }' "$fixture")
report=$(python3 "$check" "$fixture" || true)
refused=$(sed -n "s|^$fixture:\([0-9]*\):.*|\1|p" <<<"$report")
if [ "$refused" != "$expected" ]; then
  echo "refused lines: $(echo $refused)"
  echo "expected:      $(echo $expected)"
  echo "$report"
  exit 1
fi

if ! python3 "$check" tests/rules/standard.fixture; then
  echo "standard C++ refused"
  exit 1
fi

# Files of a tree of their own: a file of src/ that only some source
# includes, of an extension no rule names; a header named by a macro in src/;
# an attribute list over two lines; a builtin on the line after a raw string
# of one quote. Each "file:line" must be refused, and nothing else.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/main/number" "$tree/tests"
echo 'if (__builtin_expect(digits > 17, 0)) return;' >"$tree/src/main/number/digits.inc"
printf '#define C09_HEADER(name) <name.h>\n#include C09_HEADER(unistd)\n' >"$tree/src/main/number/computed.h"
printf 'int a;\n[[\ngnu::cold]] void f();\n' >"$tree/tests/split_attribute.cpp"
printf 'const char* r = R"(")";\nint b = __builtin_expect(1, 0);\n' >"$tree/tests/after_raw_string.cpp"
expected_tree="src/main/number/computed.h:2 src/main/number/digits.inc:1 tests/after_raw_string.cpp:2 tests/split_attribute.cpp:2"
report=$(python3 "$check" --tree "$tree" || true)
refused=$(sed -n 's|^\([^ ]*:[0-9]*\):.*|\1|p' <<<"$report" | sort | tr '\n' ' ' | sed 's/ $//')
if [ "$refused" != "$expected_tree" ]; then
  echo "refused: $refused"
  echo "expected: $expected_tree"
  echo "$report"
  exit 1
fi

# Nothing to judge is no pass: an empty tree, a file that is not there.
empty=$(mktemp -d)
for arguments in "--tree $empty" "$empty/missing.cpp"; do
  status=0
  report=$(python3 "$check" $arguments) || status=$?
  if [ "$status" != 2 ] || [ "$(wc -l <<<"$report")" != 1 ]; then
    echo "check_specifics.py $arguments: exit $status, wanted 2 and a one-line reason:"
    echo "$report"
    exit 1
  fi
done
rmdir "$empty"
echo "all $(wc -l <<<"$expected") specifics refused, the tree and standard C++ let through, the files of a tree of" \
  "their own judged, nothing to judge refused"
