#!/usr/bin/env bash
# The Linux program is a static PIE: position-independent (ELF type DYN, so
# its address is randomised), with no program interpreter and no shared
# library to load.
#   tests/static_pie_test.sh path/to/ad-inverse
set -euo pipefail
program=$1
header=$(readelf -h "$program")
segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program")
grep -qE 'Type:[[:space:]]+DYN' <<<"$header" || { echo "not position-independent:"; echo "$header"; exit 1; }
if grep -q 'INTERP' <<<"$segments"; then echo "has a program interpreter"; exit 1; fi
if grep -q '(NEEDED)' <<<"$dynamic"; then echo "needs shared libraries:"; grep NEEDED <<<"$dynamic"; exit 1; fi
echo "static PIE"
