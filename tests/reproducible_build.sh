#!/usr/bin/env bash
# Every download built a second time, from a copy of the sources in another
# folder (a longer path), and compared with the downloads made from this
# tree's builds: the same sources must give the same bytes.
#   tests/reproducible_build.sh <downloads folder> [<copy folder>]
#   tests/reproducible_build.sh --build-only <copy folder> <preset>...
#
# The downloads folder is what packaging/make_downloads.sh made from this
# tree's builds, with its SHA256SUMS. The copy builds each target's preset
# with the tests left out (the program, its manual page and what the
# packages hold), makes the downloads the same way, and the two SHA256SUMS
# must be the same. Both take their dates from SOURCE_DATE_EPOCH, by default
# the last commit's time.
#
# With --build-only, the copy is made in the folder given (if it is not
# there yet) and only the presets named are built in it, ahead of the
# comparison: CI builds some of them while other work runs, and then gives
# the same copy folder to the comparison, which builds the rest.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
presets=(default aarch64 armhf s390x windows x86_64-freebsd aarch64-freebsd aarch64-windows-gnu aarch64-macos
  x86_64-macos wasm32-wasi)

# The files git tracks, as they are in the working tree, copied once.
make_copy() {  # <copy folder>
  if [ ! -f "$1/CMakePresets.json" ]; then
    mkdir -p "$1"
    (cd "$root" && git ls-files -z | xargs -0 tar -cf -) | tar -xf - -C "$1"
  fi
}
# (--no-warn-unused-cli: without the tests, the variables that presets set
# for them, the differential test's scale, are unused.)
build_presets() {  # <copy folder> <preset>...
  local copy=$1 preset binary
  shift
  for preset in "$@"; do
    binary=$(cd "$copy" && cmake --preset "$preset" -DBUILD_TESTING=OFF --no-warn-unused-cli | sed -n 's/^-- Build files have been written to: //p')
    cmake --build "$binary" -j "$(nproc)" >/dev/null
  done
}

if [ "${1:-}" = --build-only ]; then
  copy=${2:?usage: $0 --build-only <copy folder> <preset>...}
  shift 2
  make_copy "$copy"
  build_presets "$copy" "$@"
  exit 0
fi

first=$(cd "${1:?usage: $0 <downloads folder> [<copy folder>]}" && pwd)
[ -f "$first/SHA256SUMS" ] || { echo "no SHA256SUMS in $first: run packaging/make_downloads.sh first" >&2; exit 2; }
# The copy is no repository: its build information names the commit that
# the first downloads' does.
buildinfo=$(cd "$first" && ls -- *.buildinfo)
SOURCE_COMMIT=$(sed -n 's/^Commit: //p' "$first/$buildinfo")
export SOURCE_COMMIT
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
copy=${2:-$work/second-copy-in-a-longer-folder}
make_copy "$copy"
build_presets "$copy" "${presets[@]}"
bash "$copy/packaging/make_downloads.sh" "$work/second" >/dev/null
for file in SHA256SUMS "$buildinfo"; do
  if ! diff "$first/$file" "$work/second/$file"; then
    echo "not reproducible: the lines marked > are the second build's $file (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
    exit 1
  fi
done
echo "reproducible: every download built twice, in two folders, gave the same bytes and the same build information (SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH)"
