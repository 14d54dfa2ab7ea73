#!/usr/bin/env bash
# A cross-built program answers as this machine's build does, byte for byte:
# the documented edge cases and 40,000 seeded random lines, run under its
# emulator.
#   tests/cross_compare.sh <this machine's ad-inverse> <emulator> <cross-built ad-inverse>
# (<emulator> may be a command of several words, separated by spaces.)
set -euo pipefail
native=$1
read -ra emulator <<<"$2"
cross=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

{
  printf '%s\n' 273740 300000 169386 100000 0 -1000000 500000 1e9 1e300 inf -Infinity nan INF \
    1e309 -1e309 1e-400 9007199254740993 499824.07623080997 499824.07623081 205895.10078 \
    205895.1007800001 '  12  ' . 1e 1e+ + 1_000 1,5 '1 000' 0x10 quit 1. .5 -0 '' \
    "$(printf '\xe3\x80\x80273740\xe3\x80\x80')" "$(printf '\xef\xbb\xbf1')"
  awk 'BEGIN {
    srand(20261215)
    for (i = 0; i < 40000; i++) {
      r = rand()
      if (r < 0.5) printf "%.*f\n", int(rand() * 7), rand() * 2600000 - 2000000
      else if (r < 0.8) printf "%.17g\n", (rand() - 0.5) * 10 ^ int(rand() * 40 - 20)
      else if (r < 0.9) printf "%de%d\n", int(rand() * 100000), int(rand() * 40 - 20)
      else printf "%.3f\n", 205895 + rand() * 300000
    }
  }'
  printf 'q\n'
} > "$work/input"

"$native" < "$work/input" > "$work/native.out"
"${emulator[@]}" "$cross" < "$work/input" > "$work/cross.out"
if ! cmp -s "$work/native.out" "$work/cross.out"; then
  echo "the cross-built program answers differently:"
  diff "$work/native.out" "$work/cross.out" | head -n 20
  exit 1
fi
echo "$(wc -l < "$work/input") lines answered byte for byte alike ($(wc -c < "$work/native.out") bytes)"
