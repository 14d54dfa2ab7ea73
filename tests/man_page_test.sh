#!/usr/bin/env bash
# The manual page renders without a single warning.
#   tests/man_page_test.sh <page>
set -euo pipefail
warnings=$(groff -k -Tutf8 -ww -z -man "$1" 2>&1)
[ -z "$warnings" ] || { echo "$warnings"; exit 1; }
echo "no warnings"
