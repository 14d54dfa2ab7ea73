#!/usr/bin/env bash
# tools/check_specifics.sh passes the tree, refuses every line of
# rules/specifics.fixture (one compiler or system specific each), and lets
# rules/standard.fixture (standard C++ that looks alike) through.
#   specifics_test.sh <source tree>
set -euo pipefail
cd "$1"
check=tools/check_specifics.sh
bash "$check"

lines=$(wc -l <tests/rules/specifics.fixture)
report=$(bash "$check" tests/rules/specifics.fixture || true)
reported=$(grep -c '^tests/rules/specifics.fixture:' <<<"$report" || true)
for ((line = 1; line <= lines; ++line)); do
  if ! grep -q "^tests/rules/specifics.fixture:$line:" <<<"$report"; then
    echo "not refused: $(sed -n "${line}p" tests/rules/specifics.fixture)"
    exit 1
  fi
done
if [ "$reported" -ne "$lines" ]; then
  echo "refused $reported lines of $lines"
  exit 1
fi

if ! bash "$check" tests/rules/standard.fixture; then
  echo "standard C++ refused"
  exit 1
fi
echo "all $lines specifics refused, the tree and standard C++ let through"
