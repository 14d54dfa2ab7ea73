#!/usr/bin/env bash
# The contract every platform keeps when a standard stream fails, run the
# same way on each (Linux and its emulated builds, Windows under Wine, WASI
# under wasmtime): the same status, the same report line for line but for
# the thread id, the column (the compiler's), the system's words and its
# error number, and the same output before the failure.
#   - standard output on a full device: status 101, nothing written, the
#     report of the first print (the title's);
#   - a reader that goes away after the first bytes: status 101, what it
#     read a prefix of the whole session, the report of a failed print;
#   - standard output and standard error both on a full device (the report
#     itself cannot be written): status 101, and nothing else happens;
#   - no standard output at all: the dialogue goes on, status 0, silent.
# (Memory running out and a fault in the C++ library, at every allocation,
# are allocation_walk.sh's, run on the same platforms.)
#   tests/failure_contract.sh <program> [launcher...]
set -euo pipefail
program=$1
shift
launcher=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
input=$'273740\n300000\nabc\n'

# The report, its thread id, column, words and error number put aside.
shape() {
  tr -d '\r' <"$1" | sed -E \
    -e "s/^thread 'main' \\([0-9]+\\) stopped at ([^:]+):([0-9]+):[0-9]+:$/thread 'main' (N) stopped at \\1:\\2:C:/" \
    -e 's/^(failed printing to stdout: ).* \(os error -?[0-9]+\)$/\1WORDS (os error N)/'
}
expect() {  # <case> <expected status> <status> [<expected report shape> <stderr file>]
  if [ "$3" != "$2" ]; then
    echo "$1: status $3, not $2"
    failed=1
  elif [ $# -gt 3 ] && [ "$(shape "$5")" != "$4" ]; then
    printf '%s: the report is not the contract'"'"'s:\n%s\n' "$1" "$(cat "$5")"
    failed=1
  fi
}

printf '%s' "$input" | "${launcher[@]}" "$program" >"$work/full" 2>"$work/full.err"
[ ! -s "$work/full.err" ] && grep -q '  x = 11.464527' "$work/full" || { echo "the whole session did not run"; exit 1; }

first_print=$'\n'"thread 'main' (N) stopped at src/main/dialogue/console_text.cpp:11:C:"$'\n'"failed printing to stdout: WORDS (os error N)"
status=0
printf '%s' "$input" | "${launcher[@]}" "$program" >/dev/full 2>"$work/err" || status=$?
expect "a full device" 101 "$status" "$first_print" "$work/err"

# The reader takes the first 100 bytes and goes; what it took is the
# whole session's first 100 bytes. (The session writes far more than a pipe
# holds, so a write fails whenever the reader goes.)
for ((i = 0; i < 20000; ++i)); do echo 273740; done >"$work/many"
status=0
{ "${launcher[@]}" "$program" <"$work/many" 2>"$work/err" || echo $? >"$work/status"; } | head -c 100 >"$work/out"
status=$(cat "$work/status" 2>/dev/null || echo 0)
expect "a reader that has gone away" 101 "$status"
# The write that fails is a print's or a prompt's flush, whichever comes.
[ "$(wc -l <"$work/err")" = 3 ] && grep -q -E \
  "^(failed printing to stdout: .* \\(os error -?[0-9]+\\)|flushing stdout returned an error: code -?[0-9]+, category system: .*)$" \
  <(tr -d '\r' <"$work/err") ||
  { echo "a reader that has gone away: not one report of a failed write: $(cat "$work/err")"; failed=1; }
cmp -s "$work/out" <(head -c 100 "$work/full") || { echo "a reader that has gone away: it read otherwise"; failed=1; }

status=0
printf '%s' "$input" | "${launcher[@]}" "$program" >/dev/full 2>/dev/full || status=$?
expect "no room for the output nor for the report" 101 "$status"

status=0
printf '%s' "$input" | "${launcher[@]}" "$program" >&- 2>"$work/err" || status=$?
expect "no standard output at all" 0 "$status"
[ ! -s "$work/err" ] || { echo "no standard output at all: on standard error: $(cat "$work/err")"; failed=1; }

[ "$failed" = 0 ] && echo "a full device, a reader gone, no room for the report, no output at all: the contract kept"
exit "$failed"
