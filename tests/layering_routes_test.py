#!/usr/bin/env python3
"""The layering check refuses every route to a file out of place, and only those.

    layering_routes_test.py <generator> <configuration> <C++ compiler> [<toolchain file>]

Copies the small project of layering/ to a temporary folder, configures and
builds it with this build's generator and compiler, and requires
tools/check_layering.py to refuse exactly the targets that the project
names, each with the line it names (ad_refused, written to routes.tsv in the
build folder), and to pass the rest. Then removes
the dialogue's link to the solver from its CMakeLists.txt, builds again, and
requires the check to refuse the dialogue's own include of the solver.
"""
import os
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
CHECK = HERE.parent / "tools" / "check_layering.py"
CMAKE = os.environ.get("CMAKE_COMMAND", "cmake")
SOLVER = "src/solver/solver.h, of src/solver"


def routes(binary):
    """target: the line the check must refuse it with, as the routes project
    names them (ad_refused in its CMakeLists.txt files)."""
    lines = (binary / "routes.tsv").read_text().splitlines()
    return dict(line.split("\t", 1) for line in lines if line)


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def build(binary, configuration):
    status, output = run(CMAKE, "--build", str(binary), "--config", configuration or "Debug",
                         "--parallel", str(os.cpu_count() or 2))
    if status != 0:
        sys.exit(f"the routes project did not build:\n{output}")


def refusals(binary, configuration):
    """Each target the check refuses, with the lines that say why."""
    status, output = run(sys.executable, str(CHECK), str(binary), configuration)
    found = {}
    for line in output.splitlines():
        if not line.startswith(" ") and ": " in line:
            target, why = line.split(": ", 1)
            found.setdefault(target, []).append(why)
    if (status != 0) != bool(found):
        sys.exit(f"the check exited with {status} on this report:\n{output}")
    return found, output


def compare(found, expected, output):
    faults = []
    for target, wanted in expected.items():
        if not any(why.startswith(wanted) for why in found.get(target, [])):
            faults.append(f"{target} not refused with \"{wanted}\"")
    faults += [f"{target} refused, but it opens only what it may" for target in found if target not in expected]
    if faults:
        sys.exit("\n".join(faults) + f"\n\nthe check's report:\n{output}")


def configured(source, binary, arguments):
    """Configured once, its File API queries (those cmake/layering.cmake
    writes) written first: CMake answers the queries that exist when a
    configure starts."""
    query = binary / ".cmake" / "api" / "v1" / "query"
    query.mkdir(parents=True, exist_ok=True)
    for kind in ("codemodel-v2", "toolchains-v1", "cmakeFiles-v1"):
        (query / kind).touch()
    status, output = run(CMAKE, "-S", str(source), "-B", str(binary), *arguments)
    if status != 0:
        sys.exit(f"{source.name} did not configure:\n{output}")


def refuses_to_judge(cases):
    """Each case (name, arguments of the check, a piece of its one-line
    reason): the check exits with 2 and that reason, never passing in
    silence and never with a traceback."""
    faults = []
    for name, arguments, reason in cases:
        status, output = run(sys.executable, str(CHECK), *arguments)
        if status != 2 or reason not in output or len(output.strip().splitlines()) != 1:
            faults.append(f"{name}: exit {status}, wanted 2 and one line with \"{reason}\":\n{output}")
    if faults:
        sys.exit("\n".join(faults))
    print(f"refused to judge, each with its reason: {', '.join(name for name, _, _ in cases)}")


def main():
    generator, configuration, compiler = sys.argv[1:4]
    toolchain = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None
    with tempfile.TemporaryDirectory() as folder:
        tree, binary = Path(folder, "tree"), Path(folder, "build")
        shutil.copytree(HERE / "layering", tree, symlinks=True)
        arguments = ["-G", generator, "-DCMAKE_CXX_COMPILER=" + compiler, "-DCMAKE_BUILD_TYPE=" + configuration,
                     f"-DAD_LAYERING_CMAKE={HERE.parent}/cmake/layering.cmake"]
        if toolchain:
            arguments.append("-DCMAKE_TOOLCHAIN_FILE=" + toolchain)
        configured(tree, binary, arguments)
        build(binary, configuration)
        expected = routes(binary)
        found, output = refusals(binary, configuration)
        compare(found, expected, output)
        print(f"refused, one route each: {', '.join(expected)}")

        # A link removed after a full build: the build configures again, and
        # the check judges what it configured.
        links = tree / "src" / "dialogue" / "CMakeLists.txt"
        links.write_text(links.read_text().replace(" PRIVATE solver", ""))
        build(binary, configuration)
        found, output = refusals(binary, configuration)
        compare(found, {**expected, "dialogue": f"src/dialogue/dialogue.cpp opens {SOLVER}"}, output)
        print("refused after its link was removed: dialogue")

        # Nothing to judge, or not what was asked for: a project without
        # targets, an in-source build, two libraries that would share a
        # concern, then a configure that fails.
        empty = Path(folder, "empty")
        empty.mkdir()
        (empty / "CMakeLists.txt").write_text(
            f"cmake_minimum_required(VERSION 3.25)\nproject(empty LANGUAGES CXX)\ninclude({HERE.parent}/cmake/layering.cmake)\n")
        configured(empty, empty / "build", arguments)
        shared = Path(folder, "shared")
        (shared / "src").mkdir(parents=True)
        (shared / "CMakeLists.txt").write_text(
            f"cmake_minimum_required(VERSION 3.25)\nproject(shared LANGUAGES CXX)\ninclude({HERE.parent}/cmake/layering.cmake)\n"
            "add_subdirectory(src)\n")
        (shared / "src" / "CMakeLists.txt").write_text("add_library(one STATIC one.cpp)\nadd_library(two STATIC two.cpp)\n")
        for name in ("one", "two"):
            (shared / "src" / f"{name}.cpp").write_text(f"int {name}() {{ return 0; }}\n")
        configured(shared, shared / "build", arguments)
        in_source = Path(folder, "in_source")
        shutil.copytree(HERE / "layering", in_source, symlinks=True)
        configured(in_source, in_source, arguments)
        cases = [
            ("no build folder named", [], "usage:"),
            ("the source tree", [str(tree), configuration], "not a configured build folder"),
            ("a folder that is not there", [str(Path(folder, "nowhere"))], "is not a folder"),
            ("a misspelt configuration", [str(binary), configuration + "x"], "has no configuration"),
            ("a build without targets", [str(empty / "build"), configuration], "no target with a source"),
            ("an in-source build", [str(in_source), configuration], "in-source build"),
            ("two libraries made in one folder", [str(shared / "build"), configuration], "are made in one folder"),
        ]
        refuses_to_judge(cases)
        top = tree / "CMakeLists.txt"
        top.write_text(top.read_text() + 'message(FATAL_ERROR "a configure that fails")\n')
        if run(CMAKE, str(binary))[0] == 0:
            sys.exit("the planted configure failure did not fail")
        refuses_to_judge([("after a failed configure", [str(binary), configuration], "changed after")])


if __name__ == "__main__":
    main()
