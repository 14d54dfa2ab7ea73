#!/usr/bin/env python3
"""The layering check refuses every route to a file out of place, and only those.

    layering_routes_test.py <generator> <configuration> <C++ compiler> [<toolchain file>]

Copies the small project of layering/ to a temporary folder, configures and
builds it with this build's generator and compiler, and requires
tools/check_layering.py to report exactly the files of ROUTES. Then removes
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
TEXTS = "src/dialogue/texts.h, of src/dialogue"
SOLVER = "src/solver/solver.h, of src/solver"

# target: (the file that opens, what it opens and why)
ROUTES = {
    "direct": ("tests/direct.cpp", TEXTS),
    "relative_path": ("tests/relative_path.cpp", TEXTS),
    "through_parent": ("tests/through_parent.cpp", TEXTS),
    "dot_slash": ("tests/dot_slash.cpp", TEXTS),
    "macro": ("tests/macro.cpp", TEXTS),
    "comment_before": ("tests/comment_before.cpp", TEXTS),
    "comment_inside": ("tests/comment_inside.cpp", TEXTS),
    "continued": ("tests/continued.cpp", TEXTS),
    "through_helper": ("tests/helper.h", TEXTS),
    "angle_library": ("tests/angle_library.cpp", TEXTS),
    "angle_test": ("tests/angle_test.cpp", TEXTS),
    "symlinked_header": ("tests/symlinked_header.cpp", TEXTS),
    "symlinked_folder": ("tests/symlinked_folder.cpp", TEXTS),
    "aliased_include_folder": ("tests/aliased_include_folder.cpp", TEXTS),
    "plus_plus": ("tests/plus_plus.c++", TEXTS),
    "upper": ("tests/upper.C", TEXTS),
    "object_part": ("tests/object_part.cpp", TEXTS),
    "precompiled": ("tests/pch.h", TEXTS),
    "self_granted": ("tests/self_granted.cpp", TEXTS),
    "subfolder_concern": ("src/subfolder_concern/detail/opens_dialogue.h", TEXTS),
    "hpp_concern": ("src/hpp_concern/opens_dialogue.hpp", TEXTS),
    "no_library": ("tests/no_library.cpp", "src/main.cpp, a file of src/ that belongs to no library"),
    "private_dependency": ("tests/private_dependency.cpp", SOLVER),
    "through_public_header": ("src/leaky/leaky.h", SOLVER),
    "peeks": ("src/peeks/peeks.cpp", "tests/test_support.h, outside src/"),
}


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    return done.returncode, done.stdout + done.stderr


def build(binary, configuration):
    status, output = run(CMAKE, "--build", str(binary), "--config", configuration or "Debug")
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
    for target, (opener, opened) in expected.items():
        wanted = f"{opener} opens {opened}"
        if not any(why.startswith(wanted) for why in found.get(target, [])):
            faults.append(f"{target} not refused with \"{wanted}\"")
    faults += [f"{target} refused, but it opens only what it may" for target in found if target not in expected]
    if faults:
        sys.exit("\n".join(faults) + f"\n\nthe check's report:\n{output}")


def main():
    generator, configuration, compiler = sys.argv[1:4]
    toolchain = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] else None
    with tempfile.TemporaryDirectory() as folder:
        tree, binary = Path(folder, "tree"), Path(folder, "build")
        shutil.copytree(HERE / "layering", tree, symlinks=True)
        configure = [CMAKE, "-S", str(tree), "-B", str(binary), "-G", generator, "-DCMAKE_CXX_COMPILER=" + compiler,
                     "-DCMAKE_BUILD_TYPE=" + configuration, f"-DAD_LAYERING_CMAKE={HERE.parent}/cmake/layering.cmake"]
        if toolchain:
            configure.append("-DCMAKE_TOOLCHAIN_FILE=" + toolchain)
        status, output = run(*configure)
        if status != 0:
            sys.exit(f"the routes project did not configure:\n{output}")
        build(binary, configuration)
        found, output = refusals(binary, configuration)
        compare(found, ROUTES, output)
        print(f"refused, one route each: {', '.join(ROUTES)}")

        # A link removed after a full build: the build configures again, and
        # the check judges what it configured.
        links = tree / "src" / "dialogue" / "CMakeLists.txt"
        links.write_text(links.read_text().replace(" PRIVATE solver", ""))
        build(binary, configuration)
        found, output = refusals(binary, configuration)
        compare(found, {**ROUTES, "dialogue": ("src/dialogue/dialogue.cpp", SOLVER)}, output)
        print("refused after its link was removed: dialogue")


if __name__ == "__main__":
    main()
