#!/usr/bin/env bash
# The commands of CONTRIBUTING.md's day-to-day loop that a test can run
# cheaply, as written, in the source tree of the build the guide names
# (`default`, in build/): the one test by name, and clang-tidy on one file.
# The builds and the full test run are CI's own sections; the format command
# changes files, and CI runs its check form.
#   tests/contributing_loop_test.sh <source tree>
set -euo pipefail
tree=$1
block=$(bash "$tree/tests/readme_block.sh" "$tree/CONTRIBUTING.md" loop)
failed=0
for mark in "# one test, by name" "# tidy one file"; do
  line=$(grep -F -- "$mark" <<<"$block") || { echo "the loop names no command marked '$mark'"; exit 1; }
  command=${line%%#*}
  if ! output=$(cd "$tree" && bash -euo pipefail -c "$command" 2>&1); then
    printf 'failed as written: %s\n%s\n' "$command" "$(tail -n 20 <<<"$output")"
    failed=1
  else
    echo "ran as written: $command"
  fi
done
exit "$failed"
