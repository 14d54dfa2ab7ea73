#!/usr/bin/env bash
# Installs the build into a temporary prefix and runs the installed program.
#   tests/install_test.sh <build directory>
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
test -x "$prefix/bin/ad-inverse" || { echo "no bin/ad-inverse"; exit 1; }
test -f "$prefix/share/man/man1/ad-inverse.1.gz" || { echo "no share/man/man1/ad-inverse.1.gz"; exit 1; }
test -f "$prefix/share/doc/ad-inverse/README.md" || { echo "no share/doc/ad-inverse/README.md"; exit 1; }
# The lintian override is the .deb's alone.
[ ! -e "$prefix/share/lintian" ] || { echo "a plain install put share/lintian in the prefix"; exit 1; }
answer=$(printf '300000\nq\n' | "$prefix/bin/ad-inverse" | grep -F '  x = ')
[ "$answer" = "AD >   x = 11.464527" ] || { echo "unexpected answer: $answer"; exit 1; }
echo "installed program answers: $answer"
