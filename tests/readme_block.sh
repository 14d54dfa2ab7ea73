#!/usr/bin/env bash
# Prints the shell commands of one block of the README, the fenced block
# that follows the line "<!-- tested: <name> -->", as a user copies them.
#   tests/readme_block.sh <README> <name>
# Fails when there is no such block, or it is empty.
set -euo pipefail
block=$(awk -v mark="<!-- tested: $2 -->" '
  $0 == mark { found = 1; next }
  found == 1 && /^```/ { found = 2; next }
  found == 2 && /^```/ { exit }
  found == 2 { print }' "$1")
[ -n "$block" ] || { echo "$1: no block marked \"<!-- tested: $2 -->\"" >&2; exit 2; }
printf '%s\n' "$block"
