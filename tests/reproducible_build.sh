#!/usr/bin/env bash
# Builds the program and its package twice, from two copies of the sources in
# two folders, with SOURCE_DATE_EPOCH at the last commit's time, and compares
# the checksums: the same sources must give the same bytes.
#   tests/reproducible_build.sh linux     the program preset: build-program/ad-inverse and the .deb
#   tests/reproducible_build.sh windows   the windows preset: ad-inverse.exe and the .zip
set -euo pipefail
kind=${1:-linux}
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
case "$kind" in
  linux) preset=program build=build-program artifacts=(ad-inverse '*.deb') generator=DEB extra=() ;;
  windows) preset=windows build=build-windows artifacts=(ad-inverse.exe '*.zip') generator=ZIP
    extra=(-DBUILD_TESTING=OFF) ;;
  *) echo "usage: $0 linux|windows" >&2; exit 2 ;;
esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
sums=()
for copy in first second-in-a-longer-folder; do
  mkdir "$work/$copy"
  # The files git tracks, as they are in the working tree.
  (cd "$root" && git ls-files -z | xargs -0 tar -cf -) | tar -xf - -C "$work/$copy"
  (cd "$work/$copy" && cmake --preset "$preset" "${extra[@]}" >/dev/null &&
    cmake --build --preset "$preset" -j "$(nproc)" >/dev/null &&
    cd "$build" && cpack -G "$generator" >/dev/null)
  sums+=("$(cd "$work/$copy/$build" && sha256sum ${artifacts[*]})")
done
echo "${sums[0]}"
if [ "${sums[0]}" != "${sums[1]}" ]; then
  echo "not reproducible: the second build gave"
  echo "${sums[1]}"
  exit 1
fi
echo "reproducible: two builds in two folders gave the same bytes (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
