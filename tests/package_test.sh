#!/usr/bin/env bash
# Checks the downloads that packaging/make_downloads.sh made: the ten
# archives, the three .debs, the page, SHA256SUMS and the build information,
# nothing missing and nothing more.
# Each one unpacks and holds what it must; its program is of its target's
# type, and answers 300000 where it can run here (natively, under qemu-user
# or Wine); the macOS program holds both processors, and its arm64 slice's
# code signature matches its pages (and stops matching when a byte of its
# code changes); each .deb passes lintian at every level; the README of each
# archive links nothing that the archive lacks; the checksums match.
#   tests/package_test.sh <downloads folder>
set -euo pipefail
folder=$(cd "$1" && pwd)
tools=$(cd "$(dirname "$0")/../tools" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
objdump=$(command -v llvm-objdump-14 || command -v llvm-objdump)
lipo=$(command -v llvm-lipo-14 || command -v llvm-lipo)

fail() {
  echo "$*"
  exit 1
}

# Each archive's target: the program's file type (`file -b`, an extended
# regular expression) and how this machine runs it ("-": it cannot).
declare -A file_type runner
file_type[linux-x86_64]='^ELF 64-bit LSB .*x86-64.*(static-pie|statically) linked'
file_type[linux-aarch64]='^ELF 64-bit LSB .*ARM aarch64.*(static-pie|statically) linked'
file_type[linux-armhf]='^ELF 32-bit LSB .*ARM, EABI5.*(static-pie|statically) linked'
file_type[linux-s390x]='^ELF 64-bit MSB .*IBM S/390.*(static-pie|statically) linked'
file_type[freebsd-x86_64]='^ELF 64-bit LSB .*x86-64.*FreeBSD'
file_type[freebsd-aarch64]='^ELF 64-bit LSB .*ARM aarch64.*FreeBSD'
file_type[windows-x86_64]='^PE32\+ executable \(console\) x86-64'
file_type[windows-aarch64]='^PE32\+ executable \(console\) Aarch64'
file_type[wasm32-wasi]='^WebAssembly \(wasm\) binary module'
runner=([linux-x86_64]=env [linux-aarch64]=qemu-aarch64-static [linux-armhf]=qemu-arm-static
  [linux-s390x]=qemu-s390x-static [freebsd-x86_64]=- [freebsd-aarch64]=- [windows-x86_64]=wine
  [windows-aarch64]=- [macos-universal]=- [wasm32-wasi]="python3 $tools/../tests/web/wasi_run.py")
# The .debs: Debian's architecture, and the archive of the same program.
declare -A deb_target=([amd64]=linux-x86_64 [arm64]=linux-aarch64 [armhf]=linux-armhf)

version=$(find "$folder" -name 'ad-inverse-*-linux-x86_64.tar.gz' -printf '%f\n' | sed 's/^ad-inverse-//; s/-linux-x86_64.tar.gz$//')
[ -n "$version" ] || fail "no ad-inverse-<version>-linux-x86_64.tar.gz in $folder"
expected=(SHA256SUMS "ad-inverse-$version.buildinfo" "ad-inverse-$version-web.html")
for target in "${!runner[@]}"; do
  case $target in
    windows-*) expected+=("ad-inverse-$version-$target.zip") ;;
    *) expected+=("ad-inverse-$version-$target.tar.gz") ;;
  esac
done
for architecture in "${!deb_target[@]}"; do
  expected+=("ad-inverse_${version}_$architecture.deb")
done
found=$(cd "$folder" && ls | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[ "$found" = "$wanted" ] || fail "$(printf 'the downloads are not the ones expected\nfound:\n%s\nexpected:\n%s' "$found" "$wanted")"
(cd "$folder" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match"
# It lists every download (all but itself and the build information), each
# once: one left out would go unchecked.
listed=$(sed 's/^[0-9a-f]\{64\}  //' "$folder/SHA256SUMS" | sort)
[ "$listed" = "$(grep -v -x -e SHA256SUMS -e "ad-inverse-$version.buildinfo" <<<"$wanted")" ] ||
  fail "$(printf 'SHA256SUMS does not list every download\nlisted:\n%s' "$listed")"
echo "SHA256SUMS: $(wc -l <<<"$listed") downloads listed, every checksum matches"

# The build information: the commit and date, the toolchain that is
# installed now, and the same checksums as SHA256SUMS.
buildinfo=$folder/ad-inverse-$version.buildinfo
grep -q -x -E 'Commit: [0-9a-f]{40}' "$buildinfo" || fail "$buildinfo names no commit, or one with changes: $(grep '^Commit' "$buildinfo")"
grep -q -x "Source-Date-Epoch: [0-9]*" "$buildinfo" || fail "$buildinfo gives no Source-Date-Epoch"
recorded=$(sed -n '/^Build-Environment:/,/^[^ ]/{s/^ \([^ ]*\) (= \(.*\))$/\1 \2/p}' "$buildinfo")
[ "$recorded" = "$(bash "$tools/../packaging/toolchain_versions.sh")" ] ||
  fail "$buildinfo: its Build-Environment is not the toolchain installed here"
[ "$(sed -n '/^Checksums-Sha256:/,${s/^ //p}' "$buildinfo")" = "$(cat "$folder/SHA256SUMS")" ] ||
  fail "$buildinfo: its checksums are not those of SHA256SUMS"
echo "$(basename "$buildinfo"): the commit, the date, $(wc -l <<<"$recorded") toolchain versions (those installed), the checksums"

source "$tools/../tests/answers.sh"

# check_program <target> <program>
check_program() {
  local target=$1 program=$2 description
  description=$(file -b "$program")
  grep -q -E "${file_type[$target]}" <<<"$description" || fail "$program: not what $target runs: $description"
  local run=${runner[$target]} said=""
  if [ "$run" != "-" ]; then
    check_answer $run "$program"
    said=", answers 300000 with x = 11.464527 (${run/env/natively})"
  fi
  echo "  $(basename "$program"): ${description%%,*}$said"
}

# check_imports <target> <program.exe>: only DLLs that every Windows 10 and
# 11 has (on ARM64 the Universal C Runtime's api-ms-win-crt-* sets).
check_imports() {
  local dll dlls
  dlls=$("$objdump" -p "$2" | sed -n 's/^ *DLL Name: //p' | tr '\n' ' ')
  for dll in $dlls; do
    case "${dll,,}" in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll) ;;
      api-ms-win-crt-*.dll) [ "$1" = windows-aarch64 ] || fail "$2 imports $dll" ;;
      *) fail "$2 needs a DLL that Windows does not have: $dll" ;;
    esac
  done
  echo "  imports: $dlls"
}

# check_contents <folder> <file>...: exactly these files, no others.
check_contents() {
  local root=$1 found wanted
  shift
  found=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
  wanted=$(printf '%s\n' "$@" | sort)
  [ "$found" = "$wanted" ] || fail "$(printf '%s holds\n%s\nnot\n%s' "$root" "$found" "$wanted")"
}

# The macOS program: both slices of their types, the arm64 one signed, and
# the check of the signature shown failing on a copy with one byte of the
# arm64 slice's code changed.
check_macos() {
  local program=$1 arch slice
  [ "$("$lipo" -archs "$program" | xargs -n 1 | sort | xargs)" = "arm64 x86_64" ] ||
    fail "$program: slices $("$lipo" -archs "$program"), not arm64 and x86_64"
  for arch in arm64 x86_64; do
    slice=$work/slice.$arch
    "$lipo" -thin "$arch" "$program" -output "$slice"
    file -b "$slice" | grep -q "^Mach-O 64-bit $arch executable" || fail "$program ($arch): $(file -b "$slice")"
  done
  python3 "$tools/check_macho_signature.py" --require-signed arm64 "$program" | sed 's/^/  /' ||
    fail "$program: its code signature does not match"
  # One byte of the arm64 slice's code changed after signing: the first of
  # its __text section (the file offset in the section's header, 48 bytes
  # after its name in the __TEXT segment's command), inverted.
  local offset
  offset=$(python3 -c "
import struct, sys
data = bytearray(open(sys.argv[1], 'rb').read())
at = data.find(b'__text' + bytes(10) + b'__TEXT')
offset = struct.unpack_from('<I', data, at + 48)[0] if at > 0 else 0
data[offset] ^= 0xFF
open(sys.argv[2], 'wb').write(data)
print(offset)" "$work/slice.arm64" "$work/changed")
  [ "$offset" -gt 0 ] || fail "no __text section in the arm64 slice"
  if python3 "$tools/check_macho_signature.py" "$work/changed" >"$work/changed.log"; then
    fail "the signature check passed a copy whose code was changed at byte $offset"
  fi
  echo "  one byte of the arm64 code changed: $(cat "$work/changed.log")"
}

# check_readme_links <download> <folder>: every link of the README that the
# download holds leads somewhere from there: to the web, to a heading of the
# README, or to a file beside it (a picture or page it does not hold would
# be broken where a user reads it).
check_readme_links() {
  local name=$1 top=$2 link heading
  while read -r link; do
    case $link in
      http://* | https://*) ;;
      '#'*)
        heading=$(grep '^#' "$top/README.md" | sed 's/^#* //' | tr 'A-Z ' 'a-z-' | tr -d '.,:()`' | grep -x -F "${link#\#}") ||
          fail "$name: the README links $link, which is no heading of it"
        ;;
      *) [ -e "$top/$link" ] || fail "$name: the README links $link, which is not there" ;;
    esac
  done < <(grep -o -E '\]\([^)]*\)|<https?://[^>]*>' "$top/README.md" | sed -E 's/^\]\((.*)\)$/\1/; s/^<(.*)>$/\1/')
}

for target in $(printf '%s\n' "${!runner[@]}" | sort); do
  root=$work/$target
  mkdir "$root"
  case $target in
    windows-*)
      archive=ad-inverse-$version-$target.zip
      echo "$archive:"
      (cd "$root" && cmake -E tar xf "$folder/$archive")
      top=$root/${archive%.zip}
      [ "$(ls "$root")" = "${archive%.zip}" ] || fail "$archive: not one folder ${archive%.zip} at the top: $(ls "$root")"
      check_contents "$top" ad-inverse.exe README.md LICENSE
      check_readme_links "$archive" "$top"
      check_program "$target" "$top/ad-inverse.exe"
      check_imports "$target" "$top/ad-inverse.exe"
      ;;
    *)
      archive=ad-inverse-$version-$target.tar.gz
      echo "$archive:"
      tar -xzf "$folder/$archive" -C "$root"
      top=$root/${archive%.tar.gz}
      [ -d "$top" ] || fail "$archive: no folder ${archive%.tar.gz} at the top"
      if [ "$target" = wasm32-wasi ]; then
        check_contents "$top" ad-inverse.wasm README.md LICENSE
        check_readme_links "$archive" "$top"
        check_program "$target" "$top/ad-inverse.wasm"
        continue
      fi
      check_contents "$top" bin/ad-inverse share/man/man1/ad-inverse.1.gz README.md LICENSE
      check_readme_links "$archive" "$top"
      [ -x "$top/bin/ad-inverse" ] || fail "$archive: bin/ad-inverse is not executable"
      if [ "$target" = macos-universal ]; then
        check_macos "$top/bin/ad-inverse"
      else
        check_program "$target" "$top/bin/ad-inverse"
      fi
      ;;
  esac
done

# The page: the very file that the page's tests opened in Chromium.
page=ad-inverse-$version-web.html
cmp -s "$folder/$page" "$tools/../build-wasm32-wasi/ad-inverse-web.html" ||
  fail "$page is not the page that build-wasm32-wasi/ holds (the one the tests opened)"
echo "$page: the page the tests opened, $(wc -c <"$folder/$page") bytes"

for architecture in $(printf '%s\n' "${!deb_target[@]}" | sort); do
  package=$folder/ad-inverse_${version}_$architecture.deb
  echo "$(basename "$package"):"
  [ "$(dpkg-deb -f "$package" Architecture)" = "$architecture" ] || fail "$package: not for $architecture"
  depends=$(dpkg-deb -f "$package" Depends || true)
  [ -z "$depends" ] || fail "$package depends on $depends: a static program should depend on nothing"
  [ "$(dpkg-deb -f "$package" Suggests)" = rlwrap ] || fail "$package does not suggest rlwrap"
  # Debian's own checks, every level of them: not one tag (the override
  # names what lintian says of a static program, and must be used).
  tags=$(lintian -I -E --pedantic "$package") || fail "lintian failed on $package: $tags"
  [ -z "$tags" ] || fail "$(printf 'lintian -I -E --pedantic on %s:\n%s' "$package" "$tags")"
  root=$work/deb-$architecture
  dpkg-deb -x "$package" "$root"
  test -f "$root/usr/share/man/man1/ad-inverse.1.gz" || fail "no manual page in $package"
  test -f "$root/usr/share/doc/ad-inverse/copyright" || fail "no copyright file in $package"
  test -f "$root/usr/share/doc/ad-inverse/README.md" || fail "no README in $package"
  test -f "$root/usr/share/lintian/overrides/ad-inverse" || fail "no lintian override in $package"
  check_program "${deb_target[$architecture]}" "$root/usr/bin/ad-inverse"
  echo "  lintian -I -E --pedantic: not one tag; depends on nothing, suggests rlwrap; the README in /usr/share/doc"
done
