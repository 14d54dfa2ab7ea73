#!/usr/bin/env bash
# The Windows console path for real: Wine gives the program a true console
# (output code page 437) when it runs on a pseudo-terminal. Keys are typed
# only once the program has asked for them.
#
#   tests/wine_console_test.sh path/to/ad-inverse.exe [path/to/console_launcher.exe MODE]
#
# With the launcher, the program starts the way an unusual parent starts it:
# MODE raw-input leaves the console without line input, processed input or
# echo (the program must set them, and put the mode back); MODE write-only
# gives it a CONOUT$ handle opened for writing only as standard output (the
# Chinese texts must still arrive intact).
set -euo pipefail
exe=$1
launcher=${2:-}
mode=${3:-}
export WINEDEBUG=-all LANG=C.UTF-8 LC_ALL=C.UTF-8
if [ -n "$launcher" ]; then
  command="wine '$launcher' $mode '$(winepath -w "$exe" 2>/dev/null)'"
else
  command="wine '$exe'"
fi

work=$(mktemp -d)
trap 'exec 3>&- 2>/dev/null; kill "${runner:-}" 2>/dev/null || true; rm -rf "$work"' EXIT
mkfifo "$work/keys"
: > "$work/screen"
script -qefc "$command" /dev/null < "$work/keys" > "$work/screen" 2>&1 &
runner=$!
exec 3> "$work/keys"

# Waits until the screen shows the n-th prompt.
await_prompt() {
  local n=$1
  for _ in $(seq 1 600); do
    if [ "$(grep -o 'AD >' "$work/screen" | wc -l)" -ge "$n" ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "timed out waiting for prompt $n; the screen so far:" >&2
  cat -v "$work/screen" >&2
  exit 1
}

await_prompt 1
printf '\xe3\x80\x80273740\xe3\x80\x80\r' >&3   # U+3000 around the number
await_prompt 2
printf '\x1a\r' >&3                             # Ctrl+Z on an empty line
await_prompt 3
printf '300000\r' >&3                           # the loop goes on
await_prompt 4
printf 'q\r' >&3
exec 3>&-
status=0
wait "$runner" || status=$?

# The screen without terminal control sequences and carriage returns.
screen=$(sed -e 's/\x1b\[[0-9;?]*[A-Za-z]//g' -e 's/\r//g' "$work/screen")
fail() {
  echo "FAILED: $1; the screen was:" >&2
  printf '%s\n' "$screen" | cat -v >&2
  exit 1
}
[ "$status" -eq 0 ] || fail "exit status $status"
# Raw UTF-8 bytes shown through code page 437 would arrive garbled.
grep -qF 'AD 反解 x 计算器' <<<"$screen" || fail "the Chinese title did not arrive intact"
grep -qF '请输入AD值来反解x (输入 q 退出):' <<<"$screen" || fail "the loop header did not arrive intact"
expected=$(printf '%s\n' "  x = 10.000000" "  无效输入，请输入数字" "  x = 11.464527")
answers=$(grep -E '^  (x = |无效输入)' <<<"$screen" | tail -n 3)
[ "$answers" = "$expected" ] || fail "unexpected answers: $answers"
if [ "$mode" = raw-input ]; then
  # (Wine may draw the spaces of this last line as cursor movements.)
  tr -d ' ' <<<"$screen" | grep -qF 'consolemodeputback' || fail "the console mode was not put back"
fi
echo "console dialogue as expected${mode:+ ($mode)}"
