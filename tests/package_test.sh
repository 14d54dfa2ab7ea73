#!/usr/bin/env bash
# Builds a package with CPack, unpacks it and runs the program inside.
#   tests/package_test.sh deb <Linux build directory>
#   tests/package_test.sh zip <Windows build directory>   (runs the .exe under Wine)
set -euo pipefail
kind=$1
build=$(cd "$2" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack --config CPackConfig.cmake -B "$work/out" >/dev/null)

check_answer() {
  local answer
  answer=$(printf '300000\nq\n' | "$@" | grep -F '  x = ')
  [ "$answer" = "AD >   x = 11.464527" ] || { echo "unexpected answer: $answer"; exit 1; }
  echo "packaged program answers: $answer"
}

case "$kind" in
  deb)
    package=$(ls "$work"/out/*.deb)
    depends=$(dpkg-deb -f "$package" Depends || true)
    echo "$(basename "$package"): Depends: ${depends:-(nothing)}"
    [ -z "$depends" ] || { echo "a static program should depend on nothing"; exit 1; }
    if command -v lintian >/dev/null; then
      # Debian's own checks: no error and no warning.
      lintian --fail-on error,warning --display-info "$package"
    fi
    dpkg-deb -x "$package" "$work/root"
    test -f "$work/root/usr/share/man/man1/ad-inverse.1.gz" || { echo "no manual page in the package"; exit 1; }
    test -f "$work/root/usr/share/lintian/overrides/ad-inverse" || { echo "no lintian override in the package"; exit 1; }
    check_answer "$work/root/usr/bin/ad-inverse"
    ;;
  zip)
    package=$(ls "$work"/out/*.zip)
    mkdir "$work/root"
    (cd "$work/root" && cmake -E tar xf "$package")
    echo "$(basename "$package"): $(cd "$work/root" && ls | tr '\n' ' ')"
    test -f "$work/root/README.md" || { echo "no README.md in the zip"; exit 1; }
    test -f "$work/root/LICENSE" || { echo "no LICENSE in the zip"; exit 1; }
    # Runs on a bare Windows machine: nothing but system DLLs.
    dlls=$(x86_64-w64-mingw32-objdump -p "$work/root/ad-inverse.exe" | sed -n 's/.*DLL Name: //p' | tr '\n' ' ')
    echo "imports: $dlls"
    for dll in $dlls; do
      case "${dll,,}" in
        kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll | ntdll.dll) ;;
        *) echo "needs a DLL that Windows does not have: $dll"; exit 1 ;;
      esac
    done
    check_answer env WINEDEBUG=-all wine "$work/root/ad-inverse.exe"
    ;;
  *)
    echo "usage: $0 deb|zip <build directory>" >&2
    exit 2
    ;;
esac
