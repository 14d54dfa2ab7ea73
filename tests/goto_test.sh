#!/usr/bin/env bash
# No goto, judged two ways.
#
# clang-tidy, with the tree's .clang-tidy (what CI holds src/ to), refuses a
# goto in a source, a goto in a header of the tests, and one in a header
# reached through an include folder outside src/, tests/ and fuzz/ (the
# header filter takes every header but the system's).
#
# tools/check_goto.py, over a small build of GCC's of its own (the build's
# preprocessor, clang's lexer), refuses the same three and a goto made by
# pasting tokens; lets through "goto" in a string, a character, a raw string,
# a comment, a name and a branch the preprocessor drops, and a goto that a
# system header's macro writes (as GoogleTest's EXPECT_THROW does); and
# refuses to judge nothing, or a build of another compiler.
#   goto_test.sh <clang-tidy> <source tree> <GCC's g++>
set -euo pipefail
tidy=$1
gxx=$3
cd "$2"
tree=$PWD
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
elsewhere=$work/elsewhere
mkdir -p "$elsewhere/include"
cp tests/rules/goto_in_header.h "$elsewhere/include/goto_elsewhere.h"
printf '#include <goto_elsewhere.h>\n\nint twice(int to) { return count_up(to) + count_up(to); }\n' >"$elsewhere/uses.cpp"
for source in tests/rules/goto.cpp tests/rules/goto_in_header.cpp "$elsewhere/uses.cpp"; do
  flags=(-std=c++20 "-I$elsewhere/include")
  if output=$("$tidy" --quiet --config-file=.clang-tidy "$source" -- "${flags[@]}" 2>&1); then
    echo "clang-tidy let a goto through in $source:"
    echo "$output"
    exit 1
  fi
  if ! grep -q 'cppcoreguidelines-avoid-goto' <<<"$output"; then
    echo "clang-tidy failed on $source, but not on the goto:"
    echo "$output"
    exit 1
  fi
  echo "goto refused by clang-tidy: $(grep -m 1 -o '^[^:]*:[0-9]*' <<<"$output")"
done

# A tree of its own for tools/check_goto.py, with a build folder whose
# compile commands name the sources.
small=$work/tree
mkdir -p "$small/tests" "$small/build" "$work/system/include"
cp tests/rules/goto.cpp tests/rules/goto_in_header.cpp tests/rules/goto_in_header.h "$small/tests/"
cp "$elsewhere/uses.cpp" "$small/tests/uses.cpp"
cat >"$small/tests/pasted.cpp" <<'CPP'
#define JOIN(a, b) a##b
int count(int n) {
again:
  if (n-- > 0) JOIN(go, to) again;
  return n;
}
CPP
cat >"$work/system/include/jumps.h" <<'CPP'
#define JUMP_TO(label) goto label
CPP
cat >"$small/tests/sound.cpp" <<'CPP'
#include <jumps.h>
// goto again;
/* goto again; */
const char* text = "goto again;";
const char* raw = R"(
goto again;
)";
const int gotos = 'g';
#if 0
goto again;
#endif
int spin(int n) {
again:
  if (n-- > 0) JUMP_TO(again);
  return n + gotos;
}
CPP
# compile_commands.json for the sources named, each compiled by `compiler`.
commands() {  # <compiler> <source>...
  local compiler=$1 source separator=""
  shift
  echo "["
  for source in "$@"; do
    printf '%s{"directory": "%s", "file": "%s", "command": "%s -std=c++20 -I%s -isystem %s -o %s.o -c %s"}\n' \
      "$separator" "$small/build" "$source" "$compiler" "$elsewhere/include" "$work/system/include" \
      "$(basename "$source")" "$source"
    separator=","
  done
  echo "]"
}
check=tools/check_goto.py
judge() {  # <expected status> <compiler> <source>...: the report, after the status is checked
  local expected=$1 status=0 report
  shift
  commands "$@" >"$small/build/compile_commands.json"
  report=$(python3 "$check" "$small/build" --tree "$small") || status=$?
  if [ "$status" != "$expected" ]; then
    echo "check_goto.py over $*: exit $status, wanted $expected:"
    echo "$report"
    exit 1
  fi
  echo "$report"
}
report=$(judge 1 "$gxx" ../tests/goto.cpp ../tests/goto_in_header.cpp ../tests/uses.cpp ../tests/pasted.cpp \
  ../tests/sound.cpp "$elsewhere/uses.cpp")
refused=$(sed -n 's|^\([^ ]*:[0-9]*\): goto$|\1|p' <<<"$report" | sort | tr '\n' ' ' | sed 's/ $//')
expected="$elsewhere/include/goto_elsewhere.h:10 tests/goto.cpp:8 tests/goto_in_header.h:10 tests/pasted.cpp:4"
if [ "$refused" != "$expected" ]; then
  echo "check_goto.py refused: $refused"
  echo "expected:              $expected"
  echo "$report"
  exit 1
fi
echo "goto refused by check_goto.py: $refused"
judge 0 "$gxx" ../tests/sound.cpp
# Nothing to judge is no pass: no compile commands, no source of the tree in
# them, a build of clang's.
for case in none elsewhere clang; do
  case $case in
    none) rm -f "$small/build/compile_commands.json" ;;
    elsewhere) commands "$gxx" "$elsewhere/uses.cpp" >"$small/build/compile_commands.json" ;;
    clang) commands clang++ ../tests/sound.cpp >"$small/build/compile_commands.json" ;;
  esac
  status=0
  report=$(python3 "$check" "$small/build" --tree "$small") || status=$?
  if [ "$status" != 2 ] || [ "$(wc -l <<<"$report")" != 1 ]; then
    echo "check_goto.py with $case: exit $status, wanted 2 and a one-line reason:"
    echo "$report"
    exit 1
  fi
done
echo "check_goto.py let sound code through and refused to judge nothing"
