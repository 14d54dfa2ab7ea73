#!/usr/bin/env python3
"""What CI reads from a build's compile_commands.json (.ci/run):

    compile_commands.py sources <build folder> src|rest
        the sources the build compiles, any extension, one per line: those
        of src/, or those of the rest of the tree (the tests, the fuzz
        targets), never the build's own or GoogleTest's;
    compile_commands.py tidy <build folder>
        the compile commands clang-tidy reads for a GCC build, written to
        <build folder>/clang-tidy/ (whose path is printed): the build's own,
        less the precompiled header that GCC built for the test programs.
        clang finds GCC's file next to the header forced in
        (cmake_pch.hxx.gch), takes it for one of its own and stops; the
        header holds GoogleTest's alone, which each test program includes
        itself.

Run from the source tree.
"""
import json
import os
import shlex
import sys


def entries(build):
    with open(os.path.join(build, "compile_commands.json")) as file:
        return json.load(file)


def sources(build, part):
    tree, built = os.getcwd(), os.path.realpath(build)
    files = {os.path.realpath(entry["file"]) for entry in entries(build)}
    for path in sorted(files):
        shown = os.path.relpath(path, tree)
        if shown.startswith("..") or path.startswith(built + os.sep):
            continue
        if (part == "src") == shown.startswith("src/"):
            print(shown)


def tidy(build):
    commands = entries(build)
    for entry in commands:
        words = entry.pop("arguments", None) or shlex.split(entry.pop("command"))
        kept = []
        for word in words:
            if kept and kept[-1] == "-include" and word.endswith("/cmake_pch.hxx"):
                kept.pop()
            elif word != "-Winvalid-pch":
                kept.append(word)
        entry["arguments"] = kept
    folder = os.path.join(build, "clang-tidy")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "compile_commands.json"), "w") as file:
        json.dump(commands, file, indent=1)
    print(folder)


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "sources" and sys.argv[3] in ("src", "rest"):
        sources(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "tidy":
        tidy(sys.argv[2])
    else:
        sys.exit("usage: compile_commands.py sources <build folder> src|rest | tidy <build folder>")


if __name__ == "__main__":
    main()
