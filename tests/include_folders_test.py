#!/usr/bin/env python3
"""Each library's include folder holds its own headers alone
(cmake/headers.cmake): a file compiled as a library's source compiles finds
the headers of the libraries that library reaches, and the compiler refuses
those of any other. Each case compiles a one-line file that includes the
header, with the command the build compiles the library's source with.

    include_folders_test.py <build folder>
"""
import json
import os
import shlex
import subprocess
import sys
import tempfile

# A source of the library, a header, whether the compiler finds it.
CASES = [
    ("src/main/number/parse_number.cpp", "main/number/parse_number.h", True),
    ("src/main/number/parse_number.cpp", "portability/portability.h", True),
    ("src/main/number/parse_number.cpp", "main/dialogue/texts.h", False),
    ("src/main/number/parse_number.cpp", "curve/ad_model.h", False),
    ("src/main/lines/line_scanner.cpp", "main/unicode/utf8.h", True),
    ("src/main/lines/line_scanner.cpp", "inverse/solver.h", False),
    ("src/main/dialogue/answer.cpp", "inverse/solver.h", True),  # linked, not passed on
    ("src/main/page/page_session.cpp", "main/dialogue/texts.h", True),
    ("src/main/page/page_session.cpp", "inverse/solver.h", False),
    ("src/curve/ad_model.cpp", "inverse/solver.h", False),
    ("src/inverse/solver.cpp", "curve/ad_model.h", True),
]


def command_of(entries, tree, source):
    for entry in entries:
        if os.path.realpath(os.path.join(entry["directory"], entry["file"])) == os.path.join(tree, source):
            words = entry["arguments"] if "arguments" in entry else shlex.split(entry["command"])
            return entry["directory"], words
    sys.exit(f"the build compiles no {source}: nothing to judge")


def compiles(directory, words, source, probe):
    """The source's command on the probe, syntax only: no object written."""
    command, skip = [], False
    for word in words:
        if skip:
            skip = False
        elif word == "-o":
            skip = True
        elif word == "-c" or os.path.realpath(os.path.join(directory, word)) == source:
            continue
        else:
            command.append(word)
    done = subprocess.run(command + ["-fsyntax-only", probe], cwd=directory, capture_output=True, text=True)
    return done.returncode == 0, done.stderr


def main():
    build = os.path.realpath(sys.argv[1])
    tree = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(build, "compile_commands.json")) as file:
        entries = json.load(file)
    faults = []
    with tempfile.TemporaryDirectory() as folder:
        for source, header, found in CASES:
            probe = os.path.join(folder, "probe.cpp")
            with open(probe, "w") as file:
                file.write(f'#include "{header}"\n')
            directory, words = command_of(entries, tree, source)
            compiled, errors = compiles(directory, words, os.path.join(tree, source), probe)
            if compiled != found:
                faults.append(f"{header} from {source}: {'found' if compiled else 'not found'}, wanted "
                              f"{'found' if found else 'not found'}\n{errors}")
            elif not found and header not in errors:
                faults.append(f"{header} from {source} refused, but not for want of the header:\n{errors}")
    if faults:
        sys.exit("\n".join(faults))
    print(f"include folders: {len(CASES)} includes found or refused as their libraries' links say")


if __name__ == "__main__":
    main()
