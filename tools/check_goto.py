#!/usr/bin/env python3
"""No goto in what a build compiles.

    tools/check_goto.py <build folder> [--tree <folder>]

Judges every source of the build's compile_commands.json (any extension)
that lies in the source tree (by default the one this script is in) and
outside the build folder. Each is run through the compiler of its own
command, with its own options, as -E: the build's own preprocessor then
gives every line the compiler reads, macros expanded (token pasting
included) and headers opened, each marked with the file it comes from. The
lines of every file that is not a system header (the tree's, a generated
one's, those of an include folder not given as a system one) are then read
by clang's own lexer (clang++ -Xclang -dump-raw-tokens), so that a goto is a
token spelt "goto", never text in a string, a character or a comment.

The build must be GCC's (MinGW-w64's included): GCC's output marks the
lines that a system header's macro writes into a file as the system
header's, and GoogleTest's EXPECT_THROW writes a goto. Clang's output gives
them to the file, so a build of clang is not judged here (clang-tidy's
cppcoreguidelines-avoid-goto judges it, at a full parse's cost).

Prints each goto (file:line) and exits with 1; otherwise says how many
sources and files it judged and exits with 0. Exits with 2 and a one-line
reason when it cannot judge: no compile_commands.json, no source of the tree
in it, a compiler that is not GCC or cannot preprocess a source.
"""
import functools
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from check_layering import inside
from check_specifics import Unjudged, clang, run_check, tokens

# A line marker of the preprocessor's output, on a line of its own:
# # <line> "<file>" <flags>; flag 3 marks a system header.
LINE_MARKER = re.compile(r'\n# (\d+) "((?:[^"\\\n]|\\.)*)"((?: \d+)*)(?=\n|\Z)')
# Options that name the object or the dependency files, with their values.
OUTPUT_OPTIONS = ("-o", "-MF", "-MT", "-MQ")
DEPENDENCY_FLAGS = ("-c", "-MD", "-MMD")


def sources(build, tree):
    """The compile commands of the build for the sources it judges."""
    commands = build / "compile_commands.json"
    if not commands.is_file():
        raise Unjudged(f"{build} has no compile_commands.json (CMAKE_EXPORT_COMPILE_COMMANDS): configure it first")
    judged = []
    for entry in json.loads(commands.read_text()):
        path = os.path.realpath(os.path.join(entry["directory"], entry["file"]))
        if inside(path, tree) and not inside(path, str(build)):
            judged.append((path, entry))
    if not judged:
        raise Unjudged(f"no source of {tree} in {commands}")
    return judged


def preprocess_command(entry):
    """The entry's command, preprocessing only, to standard output."""
    words = entry.get("arguments") or shlex.split(entry["command"])
    kept, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word in OUTPUT_OPTIONS:
            skip = True
        elif word not in DEPENDENCY_FLAGS and not word.startswith(("-MF", "-MT", "-MQ")):
            kept.append(word)
    return kept + ["-E"]


def lines_outside_system_headers(output, directory):
    """[(file, line, text)]: each line of the preprocessor's output that comes
    from a file other than a system header. Each line marker starts a run of
    lines of one file; the runs of system headers are passed over whole."""
    kept, files = [], {}
    output = "\n" + output
    markers = list(LINE_MARKER.finditer(output))
    for at, marker in enumerate(markers):
        name = marker.group(2)
        if name.startswith("<") or "3" in marker.group(3).split():
            continue  # <built-in>, <command-line>, or a system header
        if name not in files:
            files[name] = os.path.realpath(os.path.join(directory, re.sub(r"\\(.)", r"\1", name)))
        file = files[name]
        end = markers[at + 1].start() if at + 1 < len(markers) else len(output)
        run = output[marker.end() + 1:end].split("\n")
        kept += [(file, int(marker.group(1)) + index, text) for index, text in enumerate(run) if text.strip()]
    return kept


def gotos(compiler, kept):
    """(file, line) of each goto token in the lines kept."""
    if not any("goto" in text for _, _, text in kept):
        return set()  # no token spelt goto can be there
    with tempfile.NamedTemporaryFile("w", suffix=".ii", delete=False) as lexed:
        lexed.write("\n".join(text for _, _, text in kept) + "\n")
    try:
        found = tokens(compiler, lexed.name)
    finally:
        os.unlink(lexed.name)
    return {kept[line - 1][:2] for kind, spelling, line in found if kind == "raw_identifier" and spelling == "goto"}


@functools.lru_cache(maxsize=None)
def is_gcc(compiler):
    """Whether `compiler` is GCC. Its preprocessor's output marks what a
    system header's macro writes into a file as the system header's (GoogleTest's
    EXPECT_THROW holds a goto); clang's gives it to the file."""
    done = subprocess.run([compiler, "-dM", "-E", "-x", "c++", os.devnull], capture_output=True, text=True,
                          errors="replace")
    defined = {line.split()[1] for line in done.stdout.splitlines() if line.startswith("#define ")}
    return done.returncode == 0 and "__GNUC__" in defined and "__clang__" not in defined


def judge_source(compiler, path, entry):
    command = preprocess_command(entry)
    if not is_gcc(command[0]):
        raise Unjudged(f"{command[0]} (compiling {path}) is not GCC, whose preprocessor alone tells which lines "
                       "a system header's macros wrote: judge a GCC build")
    done = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True,
                          errors="replace")
    if done.returncode != 0:
        raise Unjudged(f"the compiler could not preprocess {path}: {done.stderr.strip().splitlines()[:1]}")
    kept = lines_outside_system_headers(done.stdout, entry["directory"])
    return {file for file, _, _ in kept}, gotos(compiler, kept)


def judge(arguments):
    tree = Path(__file__).resolve().parent.parent
    if len(arguments) == 3 and arguments[1] == "--tree":
        tree = Path(arguments[2]).resolve()
    elif len(arguments) != 1:
        raise Unjudged("usage: check_goto.py <build folder> [--tree <folder>]")
    build = Path(arguments[0]).resolve()
    judged = sources(build, str(tree))
    compiler = clang()
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        results = list(pool.map(lambda source: judge_source(compiler, *source), judged))
    files = set().union(*(read for read, _ in results))
    found = sorted(set().union(*(places for _, places in results)))
    for file, line in found:
        shown = os.path.relpath(file, tree) if inside(file, str(tree)) else file
        print(f"{shown}:{line}: goto")
    if found:
        print(f"goto: {len(found)} found in what {build} compiles (tools/check_goto.py)")
        return 1
    print(f"goto: {len(judged)} sources of {build} judged, {len(files)} files read, no goto")
    return 0


if __name__ == "__main__":
    sys.exit(run_check("goto", judge))
