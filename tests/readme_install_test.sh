#!/usr/bin/env bash
# The README's install commands for the .tar.gz downloads, run as written
# against the downloads, for every target its block names: unpack and check,
# then install into a prefix that already exists, and into ~/.local. The
# folders that were there (owned by another user, mode 2775, an old date)
# must keep their owner, group, mode and, where no file was added, their
# date; the program must run from the unpacked folder and from the prefix.
#   tests/readme_install_test.sh <README> <downloads folder>
# Only the prefix and the home folder are the test's own: the line
# "prefix=/usr/local" names the test's prefix, `sudo` runs the command
# itself, and HOME is a folder of the test's. As root, the folders are
# given to nobody:staff first.
set -euo pipefail
readme=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
downloads=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
unpack=$(bash "$here/readme_block.sh" "$readme" unpack)
install=$(bash "$here/readme_block.sh" "$readme" install)
install_user=$(bash "$here/readme_block.sh" "$readme" install-user)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() {
  echo "$*"
  exit 1
}
grep -q -x 'prefix=/usr/local' <<<"$install" || fail "the install block sets no prefix=/usr/local"
# The targets: the one set, and those its comment names.
target_line=$(grep -E '^target=' <<<"$unpack") || fail "the unpack block sets no target"
targets=$(sed -E 's/^target=([^ ]*).*# or (.*)$/\1, \2/' <<<"$target_line" | tr -d ' ' | tr ',' '\n')
[ "$(wc -l <<<"$targets")" -ge 7 ] || fail "the unpack block names only: $targets"

# How this machine runs each Linux target's program (the others it cannot).
declare -A runner=([linux-x86_64]=env [linux-aarch64]=qemu-aarch64-static [linux-armhf]=qemu-arm-static
  [linux-s390x]=qemu-s390x-static)

# existing_folders <root> <folder>...: made, as another user's, mode 2775,
# dated 2001; their state is printed, one line each.
existing_folders() {
  local root=$1 folder
  shift
  for folder in "$@"; do
    mkdir -p "$root/$folder"
    [ "$(id -u)" = 0 ] && chown nobody:staff "$root/$folder"
    chmod 2775 "$root/$folder"
  done
  for folder in "$@"; do touch -d 2001-01-01T00:00:00Z "$root/$folder"; done
  folder_state "$root" "$@"
}
folder_state() {  # <root> <folder>...
  local root=$1 folder
  shift
  for folder in "$@"; do
    stat -c "$folder %U:%G %a %Y" "$root/$folder"
  done
}
# Compares the folders with their state before: owner, group, mode always;
# the date unless a file was added to the folder, and then not before the
# install began (a date from the archive would be).
check_folders() {  # <root> <before> <start time> <folder>...
  local root=$1 before=$2 start=$3 folder was now
  shift 3
  for folder in "$@"; do
    was=$(grep "^$folder " <<<"$before") now=$(folder_state "$root" "$folder")
    if [ "${was% *}" != "${now% *}" ]; then
      fail "$root/$folder changed: $was -> $now"
    fi
    if [ "${was##* }" != "${now##* }" ] && [ "${now##* }" -lt "$start" ]; then
      fail "$root/$folder took an old date: $was -> $now"
    fi
  done
}
source "$here/answers.sh"

folders=(. bin share share/man share/man/man1)
for target in $targets; do
  dir=$work/$target
  mkdir -p "$dir/downloads"
  ln -s "$downloads"/* "$dir/downloads/"
  prefix_before=$(existing_folders "$dir/prefix" "${folders[@]}")
  home_before=$(existing_folders "$dir/home/.local" "${folders[@]}")
  start=$(date +%s)
  run=${runner[$target]:-}
  # The block as written, for this target; the program it runs from the
  # unpacked folder is run by this machine's emulator, or not at all.
  script=$(sed "s|^target=.*|target=$target|" <<<"$unpack")
  if [ -z "$run" ]; then
    script=$(sed 's|^\( *\)"$name/bin/ad-inverse"$|\1: the program cannot run here|' <<<"$script")
  else
    script=$(sed "s|^\\( *\\)\"\$name/bin/ad-inverse\"\$|\\1$run \"\$name/bin/ad-inverse\"|" <<<"$script")
  fi
  grep -q -F ': the program cannot run here' <<<"$script" || grep -q -F "$run \"" <<<"$script" ||
    fail "the unpack block does not run \"\$name/bin/ad-inverse\" on a line of its own"
  script+=$'\n'"$(sed "s|^prefix=/usr/local\$|prefix=$dir/prefix|" <<<"$install")"
  script+=$'\n'"HOME=$dir/home"$'\n'"$install_user"
  (cd "$dir/downloads" && printf '300000\nq\n' | bash -euo pipefail -c "sudo() { \"\$@\"; }; $script") \
    >"$dir/log" 2>&1 || { cat "$dir/log"; fail "$target: the README's commands failed"; }
  grep -q "ad-inverse-1.0.0-$target.tar.gz: OK" "$dir/log" || fail "$target: no checksum checked: $(cat "$dir/log")"
  [ -z "$run" ] || grep -q -F '  x = 11.464527' "$dir/log" || fail "$target: the unpacked program did not answer"
  check_folders "$dir/prefix" "$prefix_before" "$start" "${folders[@]}"
  check_folders "$dir/home/.local" "$home_before" "$start" "${folders[@]}"
  for root in "$dir/prefix" "$dir/home/.local"; do
    [ -x "$root/bin/ad-inverse" ] || fail "$target: no $root/bin/ad-inverse"
    gzip -t "$root/share/man/man1/ad-inverse.1.gz" || fail "$target: no manual page in $root"
    [ -z "$run" ] || check_answer $run "$root/bin/ad-inverse"
  done
  echo "$target: unpacked and checked${run:+, run from its folder}; installed into a prefix and ~/.local, their folders as they were${run:+, the program answering there}"
done

# Each block that checks a checksum, as a user pastes it into a terminal
# (plain bash: no -e), against a download whose last byte was changed: the
# check fails, and nothing after it runs (sudo and wasmtime stand in as
# functions that say they ran), nothing is unpacked.
declare -A checked=([deb]=ad-inverse_1.0.0_$(dpkg --print-architecture).deb
  [unpack]=ad-inverse-1.0.0-linux-x86_64.tar.gz [wasi]=ad-inverse-1.0.0-wasm32-wasi.tar.gz)
for block in deb unpack wasi; do
  dir=$work/tampered-$block file=${checked[$block]}
  mkdir -p "$dir"
  cp "$downloads/SHA256SUMS" "$downloads/$file" "$dir/"
  printf 'x' | dd of="$dir/$file" bs=1 seek=$(($(stat -c %s "$dir/$file") - 1)) conv=notrunc status=none
  script=$(bash "$here/readme_block.sh" "$readme" "$block")
  (cd "$dir" && printf '300000\nq\n' |
    bash -c "sudo() { echo \"RAN sudo \$*\"; }; wasmtime() { echo \"RAN wasmtime \$*\"; }"$'\n'"$script") \
    >"$dir/log" 2>&1 || true
  grep -q "$file: FAILED" "$dir/log" || fail "$block: the changed download's checksum was not refused: $(cat "$dir/log")"
  if grep -q -E 'RAN|x = ' "$dir/log" || [ -n "$(find "$dir" -mindepth 1 -type d)" ]; then
    fail "$block: the block went on after a wrong checksum: $(cat "$dir/log")"
  fi
  echo "$block: pasted without -e, the block stopped at the changed download's checksum"
done
