#!/usr/bin/env bash
# Every download built a second time, from a copy of the sources in another
# folder (a longer path), and compared with the downloads made from this
# tree's builds: the same sources must give the same bytes.
#   tests/reproducible_build.sh <downloads folder>
#
# The folder is what packaging/make_downloads.sh made from this tree's
# builds, with its SHA256SUMS. The copy builds each target's preset with the
# tests left out (the program, its manual page and what the packages hold),
# makes the downloads the same way, and the two SHA256SUMS must be the same.
# Both take their dates from SOURCE_DATE_EPOCH, by default the last commit's
# time.
set -euo pipefail
first=$(cd "${1:?usage: $0 <downloads folder>}" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
[ -f "$first/SHA256SUMS" ] || { echo "no SHA256SUMS in $first: run packaging/make_downloads.sh first" >&2; exit 2; }
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=$work/second-copy-in-a-longer-folder
mkdir "$copy"
# The files git tracks, as they are in the working tree.
(cd "$root" && git ls-files -z | xargs -0 tar -cf -) | tar -xf - -C "$copy"
for preset in default aarch64 armhf s390x windows x86_64-freebsd aarch64-freebsd aarch64-windows-gnu \
  aarch64-macos x86_64-macos; do
  binary=$(cd "$copy" && cmake --preset "$preset" -DBUILD_TESTING=OFF | sed -n 's/^-- Build files have been written to: //p')
  cmake --build "$binary" -j "$(nproc)" >/dev/null
done
bash "$copy/packaging/make_downloads.sh" "$work/second" >/dev/null
if ! diff "$first/SHA256SUMS" "$work/second/SHA256SUMS"; then
  echo "not reproducible: the lines marked > are the second build's (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
  exit 1
fi
echo "reproducible: every download built twice, in two folders, gave the same bytes (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
