#!/usr/bin/env bash
# bench.py gives no figure for a program that did not run as it should: a
# baseline that is not there, one that fails, one that answers otherwise.
# Each is refused with one line saying why, and a failing status.
#   tests/bench_refuses_test.sh <ad-inverse>
set -euo pipefail
program=$1
bench=$(dirname "$0")/../bench/bench.py
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#!/bin/sh\nexit 3\n' >"$work/failing"
printf '#!/bin/sh\ncat >/dev/null\necho other\n' >"$work/other"
chmod +x "$work/failing" "$work/other"
failed=0
for case in "missing:is not a program that can be run" "failing:ended with status 3" "other:answer differently"; do
  baseline=$work/${case%%:*} expected=${case#*:}
  status=0
  output=$(python3 "$bench" --program "$program" --baseline "$baseline" throughput --pairs 1 --lines 100 2>&1) ||
    status=$?
  if [ "$status" = 0 ] || [ "$(printf '%s\n' "$output" | wc -l)" != 1 ] || [[ $output != *"$expected"* ]] ||
    [[ $output == *median* ]]; then
    echo "a ${case%%:*} baseline: status $status, output:"
    printf '%s\n' "$output"
    failed=1
  fi
done
[ "$failed" = 0 ]
echo "bench.py refused a missing, a failing and a differing baseline, each in one line"
