#!/usr/bin/env bash
# The Linux program needs nothing beside it: no program interpreter and no
# shared library to load. Where the toolchain links a static PIE it is one
# (ELF type DYN, so its address is randomised); else a plain static program.
#   tests/static_binary_test.sh path/to/ad-inverse -static-pie|-static
set -euo pipefail
program=$1
link=$2
header=$(readelf -h "$program")
segments=$(readelf -lW "$program")
dynamic=$(readelf -dW "$program")
if grep -q 'INTERP' <<<"$segments"; then echo "has a program interpreter"; exit 1; fi
if grep -q '(NEEDED)' <<<"$dynamic"; then echo "needs shared libraries:"; grep NEEDED <<<"$dynamic"; exit 1; fi
case $link in
  -static-pie)
    grep -qE 'Type:[[:space:]]+DYN' <<<"$header" || { echo "not position-independent:"; echo "$header"; exit 1; }
    echo "static PIE" ;;
  -static)
    grep -qE 'Type:[[:space:]]+EXEC' <<<"$header" || { echo "not a static executable:"; echo "$header"; exit 1; }
    echo "static executable" ;;
  *) echo "unknown link mode $link"; exit 1 ;;
esac
