#!/usr/bin/env bash
# The README's few lines that run the WASI program under Node.js's own
# node:wasi, as written: the piped lines answered as the Linux program
# answers them, and its status on a full device.
#   tests/web/node_wasi_test.sh <README> <ad-inverse.wasm> <Linux ad-inverse> <node>
set -euo pipefail
readme=$1 program=$2 native=$3 node=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$(dirname "$0")/../readme_block.sh" "$readme" node >"$work/run-wasi.mjs"
input=$'300000\n273740\n12abc\n600000\n-inf\n'
expected=$(printf '%s' "$input" | "$native")
answered=$(printf '%s' "$input" | "$node" "$work/run-wasi.mjs" "$program" 2>"$work/err")
[ "$answered" = "$expected" ] || { echo "node answered otherwise:"; printf '%s\n' "$answered"; cat "$work/err"; exit 1; }
status=0
printf '300000\n' | "$node" "$work/run-wasi.mjs" "$program" >/dev/full 2>"$work/err" || status=$?
[ "$status" = 101 ] || { echo "on a full device, status $status"; cat "$work/err"; exit 1; }
echo "under Node.js $("$node" --version), the README's lines answer as the Linux program, and stop with 101 on a full device"
