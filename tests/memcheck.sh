#!/usr/bin/env bash
# valgrind memcheck over whole runs of the program (a dynamically linked
# build of it, so that valgrind sees every allocation): a dialogue and both
# fatal stops. Any error or leak fails, still-reachable blocks included (but
# for the C++ runtime's own pool, see memcheck.supp).
#
#   tests/memcheck.sh path/to/ad-inverse
set -uo pipefail
program=$1
suppressions="$(dirname "$0")/memcheck.supp"
failures=0

check() {
  local name=$1 expected_status=$2
  shift 2
  local log
  log=$(mktemp)
  "$@" valgrind --quiet --error-exitcode=99 --leak-check=full --show-leak-kinds=all \
    --errors-for-leak-kinds=all --suppressions="$suppressions" --log-file="$log" "$program"
  local status=$?
  if [ "$status" -ne "$expected_status" ] || [ -s "$log" ]; then
    echo "FAILED: $name (status $status, expected $expected_status)"
    cat "$log"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
  rm -f "$log"
}

dialogue() { printf '273740\n  300000\r\n\xff\n500000\nabc\n-inf\n%s\nq\n' "$(head -c 100000 /dev/zero | tr '\0' 7)" | "$@" >/dev/null; }
full_disk() { "$@" </dev/null >/dev/full 2>/dev/null; }
directory_input() { "$@" </ >/dev/null 2>/dev/null; }

check "dialogue" 0 dialogue

# Nothing is allocated per line: as many allocations for 10,000 lines as for 10.
allocations() {
  yes 273740 | head -n "$1" | valgrind "$program" 2>&1 >/dev/null | grep -o '[0-9,]* allocs' | tr -d ','
}
few=$(allocations 10)
many=$(allocations 10000)
if [ -n "$few" ] && [ "$few" = "$many" ]; then
  echo "ok: $few for 10 lines and for 10,000"
else
  echo "FAILED: allocations grow with the lines: ${few:-?} for 10, ${many:-?} for 10,000"
  failures=$((failures + 1))
fi
check "stdout on a full disk" 101 full_disk
check "stdin is a directory" 101 directory_input
exit $((failures > 0))
