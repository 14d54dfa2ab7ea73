#!/usr/bin/env bash
# Regenerates doc/curve.png from the program's own model functions.
# Needs gnuplot with the cairo terminals (Debian: gnuplot-nox).
#   doc/plot-curve.sh [build directory, default build]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
cmake -B "$build" -S "$root" >/dev/null
cmake --build "$build" --target ad-curve-samples >/dev/null
samples=$(mktemp)
trap 'rm -f "$samples"' EXIT
"$build/ad-curve-samples" > "$samples"
gnuplot -e "samples='$samples'; output='$root/doc/curve.png'" "$root/doc/curve.gp"
echo "wrote doc/curve.png"
