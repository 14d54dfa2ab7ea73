#!/usr/bin/env bash
# A cross build that nothing here can run, read back: the program's file
# type, the call it takes its thread id from (one of its undefined symbols,
# or on Windows one of its imports), and no fused multiply-add in the
# curve's code (the curve and the solver, disassembled).
#   cross_build_check.sh <zig target> <build folder>
#   cross_build_check.sh --fused <zig target> <object or library>
# The second form only looks for a fused multiply-add, and fails when there
# is none: CI shows with it that the search finds one in a build that
# contracts.
set -euo pipefail

fused_pattern() {
  case $1 in
    aarch64-*) echo '[[:space:]](fmadd|fmsub|fnmadd|fnmsub)[[:space:]]' ;;
    x86_64-*) echo '[[:space:]]v?fn?m(add|sub)[0-9]+[sp]d[[:space:]]' ;;
    *) echo "no fused multiply-add pattern for $1" >&2 && exit 2 ;;
  esac
}

# The fused instructions of `file` (an object or an archive of objects).
fused_instructions() {
  llvm-objdump-14 -d "$2" | grep -E "$(fused_pattern "$1")" || true
}

if [ "$1" = "--fused" ]; then
  found=$(fused_instructions "$2" "$3")
  if [ -z "$found" ]; then
    echo "no fused multiply-add found in $3"
    exit 1
  fi
  echo "fused multiply-add found in $3: $(head -n 1 <<<"$found" | tr -s '[:space:]' ' ')"
  exit 0
fi

target=$1
build=$2
case $target in
  aarch64-macos) type='Mach-O 64-bit arm64 executable' thread_call=_pthread_threadid_np ;;
  x86_64-macos) type='Mach-O 64-bit x86_64 executable' thread_call=_pthread_threadid_np ;;
  x86_64-freebsd) type='ELF 64-bit LSB .*x86-64.*FreeBSD' thread_call=pthread_getthreadid_np ;;
  aarch64-freebsd) type='ELF 64-bit LSB .*ARM aarch64.*FreeBSD' thread_call=pthread_getthreadid_np ;;
  aarch64-windows-gnu) type='PE32\+ executable \(console\) Aarch64' thread_call=GetCurrentThreadId ;;
  *) echo "unknown target $target" && exit 2 ;;
esac

program=$build/ad-inverse
[ -f "$program" ] || program=$build/ad-inverse.exe
description=$(file -b "$program")
if ! grep -q -E "^$type" <<<"$description"; then
  echo "$program is not a $type: $description"
  exit 1
fi

if [[ $target == *windows* ]]; then
  calls=$(llvm-objdump-14 -p "$program" | grep -o -E '[A-Za-z_]+ThreadId[A-Za-z_]*' || true)
elif [[ $target == *freebsd* ]]; then
  # The dynamic symbols: the program is linked stripped.
  calls=$(llvm-nm-14 -D -u "$program" | grep -o -E '[A-Za-z_]*(threadid|gettid)[A-Za-z_]*' || true)
else
  calls=$(llvm-nm-14 -u "$program" | grep -o -E '[A-Za-z_]*(threadid|gettid)[A-Za-z_]*' || true)
fi
if ! grep -q -x "$thread_call" <<<"$calls"; then
  echo "$program does not call $thread_call for its thread id (found: $(echo $calls))"
  exit 1
fi

for library in "$build"/src/curve/*ad_curve.a "$build"/src/inverse/*ad_solver.a; do
  found=$(fused_instructions "$target" "$library")
  if [ -n "$found" ]; then
    echo "a fused multiply-add in $library:"
    echo "$found"
    exit 1
  fi
done
echo "$target: $description; its thread id from $thread_call; no fused multiply-add in the curve or the solver"
