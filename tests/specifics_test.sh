#!/usr/bin/env bash
# tools/check_specifics.py passes the tree; refuses every line of
# rules/specifics.fixture (one compiler or system specific each: a line that
# ends in a backslash is joined with the next, as the compiler joins it), and
# nothing else; lets rules/standard.fixture (standard C++ that looks alike,
# and specifics in comments) through; and judges a header of the tree however
# it is named.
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

# A file of the tree that only some source includes, of an extension no
# rule names.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir -p "$tree/src/main/number"
echo 'if (__builtin_expect(digits > 17, 0)) return;' >"$tree/src/main/number/digits.inc"
if (cd "$tree" && python3 "$OLDPWD/$check" >/dev/null); then
  echo "a .inc of src/ was not judged"
  exit 1
fi
echo "all $(wc -l <<<"$expected") specifics refused, the tree and standard C++ let through, a .inc judged"
