#!/usr/bin/env bash
# Every download, from the presets' builds: the archive of each target, the
# .debs, SHA256SUMS over them and the build information (what they were built
# from and with), into one folder.
#   packaging/make_downloads.sh [folder]   (default: downloads/)
#
# Each build folder's own `cpack` makes its packages (cmake/packaging.cmake):
#   build/                        linux-x86_64 .tar.gz and the amd64 .deb (the default preset)
#   build-aarch64/, build-armhf/  linux-aarch64, linux-armhf .tar.gz and the arm64, armhf .debs
#   build-s390x/                  linux-s390x .tar.gz
#   build-x86_64-freebsd/, build-aarch64-freebsd/   freebsd-x86_64, freebsd-aarch64 .tar.gz
#   build-windows/, build-aarch64-windows-gnu/      windows-x86_64, windows-aarch64 .zip
#   build-wasm32-wasi/            the page (ad-inverse-<version>-web.html) and the wasm32-wasi .tar.gz
# The macOS archive holds one program for both processors, which CPack cannot
# make: this script installs the two builds (build-aarch64-macos/,
# build-x86_64-macos/), stripped, and joins them with LLVM's lipo. lipo
# copies each slice whole, so the arm64 slice keeps the signature that the
# strip wrote (Apple silicon runs nothing unsigned).
#
# SOURCE_DATE_EPOCH (by default the last commit's time) dates every file, so
# the same builds give the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/downloads}
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct)}
lipo=$(command -v llvm-lipo-14 || command -v llvm-lipo)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$out"
mkdir -p "$out"

# pack <folder> <name>: <folder>/<name> as <name>.tar.gz in the downloads,
# the same bytes from the same files (names sorted, dated SOURCE_DATE_EPOCH,
# owned by root, gzip without a name or a time).
pack() {
  tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner -C "$1" -cf - "$2" |
    gzip -9n >"$out/$2.tar.gz"
}

for build in build build-aarch64 build-armhf build-s390x build-x86_64-freebsd build-aarch64-freebsd \
  build-windows build-aarch64-windows-gnu; do
  [ -f "$root/$build/CPackConfig.cmake" ] || { echo "no build in $build/: build its preset first" >&2; exit 1; }
  (cd "$root/$build" && cpack --config CPackConfig.cmake -B "$work/$build" >/dev/null)
  # What cpack made there: an archive, and on Debian's architectures a .deb.
  made=$(find "$work/$build" -maxdepth 1 -type f \( -name '*.tar.gz' -o -name '*.deb' -o -name '*.zip' \))
  [ -n "$made" ] || { echo "cpack made no package in $build/" >&2; exit 1; }
  while read -r package; do cp -- "$package" "$out"/; done <<<"$made"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$root/build-aarch64-macos/CMakeCache.txt")
name=ad-inverse-$version-macos-universal
for slice in aarch64-macos x86_64-macos; do
  [ -f "$root/build-$slice/cmake_install.cmake" ] || { echo "no build in build-$slice/" >&2; exit 1; }
  cmake --install "$root/build-$slice" --prefix "$work/$slice" --strip --component Unspecified >/dev/null
done
mkdir -p "$work/macos/$name/bin" "$work/macos/$name/share/man/man1"
"$lipo" -create "$work/aarch64-macos/bin/ad-inverse" "$work/x86_64-macos/bin/ad-inverse" \
  -output "$work/macos/$name/bin/ad-inverse"
chmod 755 "$work/macos/$name/bin/ad-inverse"
install -m 644 "$work/aarch64-macos/share/man/man1/ad-inverse.1.gz" "$work/macos/$name/share/man/man1/"
install -m 644 "$root/README.md" "$root/LICENSE" "$work/macos/$name/"
pack "$work/macos" "$name"

# WebAssembly (build-wasm32-wasi/): the page, one HTML file as it is, and
# the WASI program in an archive with the README and the licence.
web=$root/build-wasm32-wasi
for file in ad-inverse.wasm ad-inverse-web.html; do
  [ -f "$web/$file" ] || { echo "no $file in build-wasm32-wasi/: build its preset first" >&2; exit 1; }
done
install -m 644 "$web/ad-inverse-web.html" "$out/ad-inverse-$version-web.html"
name=ad-inverse-$version-wasm32-wasi
mkdir -p "$work/wasi/$name"
install -m 644 "$web/ad-inverse.wasm" "$root/README.md" "$root/LICENSE" "$work/wasi/$name/"
pack "$work/wasi" "$name"

(cd "$out" && sha256sum -- *.tar.gz *.deb *.zip *.html >SHA256SUMS)

bash "$root/packaging/write_buildinfo.sh" "$out" "$version"
ls "$out"
