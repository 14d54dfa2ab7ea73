#!/usr/bin/env bash
# Standard streams at the edges of what Linux allows, end to end: a file-size
# limit on the output file, and descriptors open in the wrong direction.
#   tests/stream_limits_test.sh path/to/ad-inverse
set -uo pipefail
program=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME STATUS REPORT-LINE...: the last run's status, and the last line
# of its standard error (one of those given).
expect() {
  local name=$1 expected_status=$2
  shift 2
  local report matched=0 line
  report=$(tail -n 1 "$work/err")
  for line in "$@"; do
    [ "$report" = "$line" ] && matched=1
  done
  if [ "$status" -ne "$expected_status" ] || [ "$matched" -eq 0 ]; then
    echo "FAILED: $name: status $status (expected $expected_status), report: $(cat "$work/err")"
    failures=$((failures + 1))
  else
    echo "ok: $name"
  fi
}

# A file-size limit: the write fails with EFBIG instead of SIGXFSZ killing the program.
(ulimit -f 1 && yes 273740 | head -n 1000 | "$program" >"$work/out.txt" 2>"$work/err")
status=$?
# Which write meets the limit depends on where the 1024 bytes end: a line or the prompt.
expect "file-size limit" 101 "failed printing to stdout: File too large (os error 27)" \
  "flushing stdout returned an error: code 27, category system: File too large"
size=$(wc -c <"$work/out.txt")
[ "$size" -eq 1024 ] || { echo "FAILED: the output file holds $size bytes, not the 1024 the limit allows"; failures=$((failures + 1)); }

# Standard output open for reading only.
: >"$work/file"
printf '300000\n' | "$program" 1<"$work/file" 2>"$work/err"
status=$?
expect "stdout open for reading" 101 "failed printing to stdout: Bad file descriptor (os error 9)"

# Standard input open for writing only.
"$program" 0>>"$work/file" >"$work/out.txt" 2>"$work/err"
status=$?
expect "stdin open for writing" 101 "failed reading from stdin: Bad file descriptor (os error 9)"
tail -c 5 "$work/out.txt" | grep -qx 'AD > ' || { echo "FAILED: the read failed before the first prompt"; failures=$((failures + 1)); }

# No standard output at all: still silent, still status 0.
printf '300000\nq\n' | "$program" >&- 2>"$work/err"
status=$?
expect "no stdout" 0 ""

exit $((failures > 0))
