#!/usr/bin/env bash
# Memory running out at every allocation of a whole session, one run each:
# start-up, answers, a line that is not a number, an AD beyond the curve and
# a quit; then, at every allocation again, a fault raised inside the C++
# library (an empty optional's value). The program is the test build that
# can fail its n-th allocation (failing_allocation.cpp). Every run must
# either complete as the full session does, or stop with status 101 and one
# report of an unexpected failure (std::bad_alloc, or the library's bad
# optional access, spelt as its library spells it), located at the step that
# was running, never at a handler's own line, its standard output a clean
# prefix of the full session's; never a crash, never another status, never
# a second report. Every platform is held to this same contract: Linux,
# Windows under Wine, and WASI (no exceptions) under wasmtime.
#   allocation_walk.sh <program> [launcher...]
set -euo pipefail
program=$1
shift
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '273740\n300000\nabc\n500000\n-1e-3\nq\n' >"$work/input"

AD_ALLOCATION_COUNT="$work/count" "${launcher[@]}" "$program" <"$work/input" >"$work/full" 2>"$work/full.err"
count=$(tr -d '\r\n' <"$work/count")
if [ ! -s "$work/full" ] || [ -s "$work/full.err" ] || ! grep -q '  x = 11.464527' "$work/full"; then
  echo "the full session did not run as it should"
  exit 1
fi
echo "a full session makes $count allocations"

report='^thread .main. \([0-9]+\) stopped at src/[a-z0-9_/]+\.cpp:[0-9]+:[0-9]+:$'
for kind in memory library; do
failure=$([ "$kind" = memory ] && echo "unexpected failure: std::bad_alloc" || echo "unexpected failure: bad optional access")
completed=0
stopped=0
for ((n = 1; n <= count + 1; ++n)); do
  status=0
  AD_FAIL_KIND=$kind AD_FAIL_ALLOCATION=$n "${launcher[@]}" "$program" <"$work/input" >"$work/out" 2>"$work/err" ||
    status=$?
  tr -d '\r' <"$work/err" >"$work/err.lf"
  case $status in
    0)
      if ! cmp -s "$work/out" "$work/full" || [ -s "$work/err" ]; then
        echo "allocation $n ($kind): completed, but not as the full session"
        exit 1
      fi
      completed=$((completed + 1))
      ;;
    101)
      size=$(wc -c <"$work/out")
      if ! cmp -s "$work/out" <(head -c "$size" "$work/full"); then
        echo "allocation $n ($kind): standard output is not a prefix of the full session's"
        exit 1
      fi
      if [ "$(sed -n 1p "$work/err.lf")" != "" ] || ! sed -n 2p "$work/err.lf" | grep -q -E "$report" ||
        sed -n 2p "$work/err.lf" | grep -q 'fatal_stop\.cpp' ||
        ! { [ "$(sed -n 3p "$work/err.lf")" = "$failure" ] || [ "$(sed -n 3p "$work/err.lf" | tr _ ' ')" = "$failure" ]; } ||
        [ "$(wc -l <"$work/err.lf")" -ne 3 ]; then
        echo "allocation $n ($kind): status 101 without the one report of the step that was running:"
        cat "$work/err"
        exit 1
      fi
      stopped=$((stopped + 1))
      ;;
    *)
      echo "allocation $n ($kind): status $status (a crash?); standard error, then the start of standard output:"
      cat "$work/err"
      head -c 400 "$work/out"
      exit 1
      ;;
  esac
done
echo "$kind: every allocation failed once: $stopped runs stopped with the report, $completed completed"
done
