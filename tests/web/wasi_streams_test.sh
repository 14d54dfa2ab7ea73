#!/usr/bin/env bash
# The WASI program's standard streams where they fail, under wasmtime: a
# full device and a reader that has gone away are fatal stops (status 101,
# the report naming thread 0: WASI has no thread ids), with the errors as
# WASI numbers them; a missing standard output is silent.
#   tests/web/wasi_streams_test.sh <ad-inverse.wasm> <runner...>
set -euo pipefail
program=$1
shift
runner=("$@")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

# expect_stop <name> <failure line> <status> <stderr file>
expect_stop() {
  local location='^thread .main. \(0\) stopped at src/main/[a-z_/]+\.cpp:[0-9]+:[0-9]+:$'
  if [ "$3" != 101 ] || [ "$(sed -n 1p "$4")" != "" ] || ! sed -n 2p "$4" | grep -q -E "$location" ||
    [ "$(sed -n 3p "$4")" != "$2" ] || [ "$(wc -l <"$4")" != 3 ]; then
    echo "$1: status $3, and not the report of a fatal stop:"
    cat "$4"
    failed=1
  fi
}

status=0
printf '273740\n' | "${runner[@]}" "$program" >/dev/full 2>"$work/err" || status=$?
expect_stop "a full device" "failed printing to stdout: No space left on device (os error 51)" "$status" "$work/err"

# wasmtime reports the host's EPIPE to the program as an I/O error (29).
status=0
printf '273740\n' | { "${runner[@]}" "$program" 2>"$work/err" || echo $? >"$work/status"; } | true
status=$(cat "$work/status" 2>/dev/null || echo 0)
expect_stop "a reader that has gone away" "failed printing to stdout: I/O error (os error 29)" "$status" "$work/err"

status=0
printf '273740\nabc\n' | "${runner[@]}" "$program" >&- 2>"$work/err" || status=$?
if [ "$status" != 0 ] || [ -s "$work/err" ]; then
  echo "a missing standard output: status $status, and on standard error:"
  cat "$work/err"
  failed=1
fi
[ "$failed" = 0 ] && echo "a full device and a reader gone are fatal stops; a missing output is silent"
exit "$failed"
