#!/usr/bin/env bash
# The build information of a downloads folder, as a .buildinfo gives it:
# the commit, the date every file carries (SOURCE_DATE_EPOCH), the versions
# of the toolchain installed now, and the checksums of SHA256SUMS. With the
# same commit, date and versions, anyone rebuilds the same bytes.
#   packaging/write_buildinfo.sh <downloads folder> <version>
# writes <downloads folder>/ad-inverse-<version>.buildinfo. The commit is
# SOURCE_COMMIT if set (a copy of the tree is no repository), else this
# tree's, marked when the tree has uncommitted changes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: $0 <downloads folder> <version>}
version=${2:?usage: $0 <downloads folder> <version>}
[ -f "$out/SHA256SUMS" ] || { echo "no SHA256SUMS in $out" >&2; exit 2; }
: "${SOURCE_DATE_EPOCH:?SOURCE_DATE_EPOCH is not set}"
if [ -z "${SOURCE_COMMIT:-}" ]; then
  SOURCE_COMMIT=$(git -C "$root" rev-parse HEAD)
  git -C "$root" diff --quiet HEAD -- || SOURCE_COMMIT="$SOURCE_COMMIT with uncommitted changes"
fi
toolchain=$(bash "$root/packaging/toolchain_versions.sh")
{
  echo "Format: ad-inverse build information 1"
  echo "Source: ad-inverse"
  echo "Version: $version"
  echo "Commit: $SOURCE_COMMIT"
  echo "Source-Date-Epoch: $SOURCE_DATE_EPOCH"
  echo "Build-Architecture: $(uname -m)"
  echo "Build-Environment:"
  sed 's/^\([^ ]*\) \(.*\)$/ \1 (= \2)/' <<<"$toolchain"
  echo "Checksums-Sha256:"
  sed 's/^/ /' "$out/SHA256SUMS"
} >"$out/ad-inverse-$version.buildinfo"
