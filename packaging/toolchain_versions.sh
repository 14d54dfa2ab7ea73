#!/usr/bin/env bash
# The versions of what builds the downloads and the tests, one line each,
# "<package> <version>": the Debian packages of every compiler, C and C++
# library, linker, emulator and packaging tool that a preset uses, and Zig
# (the Python registry's ziglang), and the WebAssembly runtime the WASI
# program is tested under (its wasmtime).
#   packaging/toolchain_versions.sh            the installed versions
#   packaging/toolchain_versions.sh --planned  the same, but a package not
#                                              installed yet is given the
#                                              version apt-get would install
#   packaging/toolchain_versions.sh --packages first|later
#                                              the Debian packages alone, of
#                                              one part: .ci/run installs
#                                              those of the native builds
#                                              first, the rest beside them
# A package that is neither installed nor installable (misspelt in the list,
# say) reads "none", and the script then fails, naming it: a version that
# cannot be known would pass every comparison unseen.
set -euo pipefail
option=${1:-}

first=(
  # the build and the packages; the Python and zlib that gzip the page's module
  cmake ninja-build make dpkg tar gzip python3 python3.11 zlib1g
  # GCC and its C and C++ libraries (the Linux program links libc.a); gcc and
  # g++ make the versioned compilers the ones the presets call
  gcc g++ gcc-12 g++-12 cpp-12 libgcc-12-dev libstdc++-12-dev libc6 libc6-dev libc-dev-bin linux-libc-dev
  binutils binutils-x86-64-linux-gnu libgtest-dev
  # clang and LLVM's tools (clang makes clang-14 the clang++ the presets call)
  clang clang-14 libclang-common-14-dev llvm-14
)
later=(
  dpkg-dev
  # libc++ and the fuzzer's runtime
  libclang-rt-14-dev libc++-14-dev libc++abi-14-dev libc++1-14 libc++abi1-14 libunwind-14
)
# The cross toolchains: GCC, binutils, and the target's C and C++ libraries.
for cross in s390x:s390x-linux-gnu armhf:arm-linux-gnueabihf arm64:aarch64-linux-gnu; do
  architecture=${cross%%:*} triple=${cross#*:}
  later+=("gcc-$triple" "g++-$triple" "gcc-12-$triple" "g++-12-$triple" "binutils-$triple"
    "libc6-dev-$architecture-cross" "libstdc++-12-dev-$architecture-cross"
    "libgcc-12-dev-$architecture-cross" "linux-libc-dev-$architecture-cross")
done
later+=(
  # MinGW-w64
  gcc-mingw-w64-x86-64-posix g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix-runtime
  mingw-w64-x86-64-dev binutils-mingw-w64-x86-64
  # the emulators, and the browsers the page is tested in
  qemu-user-static wine wine64 libwine chromium chromium-driver python3-selenium
  firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb xclip wabt
  # the spreadsheet that makes and reads the page's tables in its tests
  libreoffice-calc-nogui
)
if [ "$option" = --packages ]; then
  part=${2:-}
  case $part in
    first) printf '%s\n' "${first[@]}" ;;
    later) printf '%s\n' "${later[@]}" ;;
    *) echo "usage: $0 --packages first|later" >&2 && exit 2 ;;
  esac
  exit 0
fi
packages=("${first[@]}" "${later[@]}")

# Each package's installed version, or with --planned the candidate of one
# not installed, read with one dpkg-query and one apt-cache for all of them.
declare -A version
while read -r package status version_installed; do
  [ "$status" = installed ] && version[$package]=$version_installed
done < <(dpkg-query -W -f='${Package} ${db:Status-Status} ${Version}\n' "${packages[@]}" 2>/dev/null || true)
if [ "$option" = --planned ]; then
  while read -r package candidate; do
    [ -n "${version[$package]:-}" ] || [ "$candidate" = "(none)" ] || version[$package]=$candidate
  done < <(apt-cache policy "${packages[@]}" 2>/dev/null |
    awk '/^[^ ]/ { sub(/:$/, ""); package = $0 } /^ *Candidate:/ { print package, $2 }' || true)
fi

unknown=()
for package in "${packages[@]}"; do
  echo "$package ${version[$package]:-none}"
  [ -n "${version[$package]:-}" ] || unknown+=("$package")
done
zig=$(python3 -m ziglang version 2>/dev/null || true)
echo "ziglang ${zig:-none}"
# The Python on the PATH, which makes the page (its gzip, and the zlib under it).
echo "python $(python3 -c 'import platform, zlib; print(platform.python_version() + "+zlib-" + zlib.ZLIB_RUNTIME_VERSION)' 2>/dev/null || echo none)"
for module in wasmtime marionette_driver; do
  installed=$(python3 -c "import importlib.metadata as m; print(m.version('$module'))" 2>/dev/null || true)
  echo "$module ${installed:-none}"
done
if [ ${#unknown[@]} -gt 0 ]; then
  echo "toolchain_versions.sh: no version of ${unknown[*]}: neither installed nor installable" >&2
  exit 1
fi
