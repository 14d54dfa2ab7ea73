#!/usr/bin/env python3
"""Judges a configured build by the layering rule of cmake/layering.cmake.

    check_layering.py <build folder> [<configuration>]

A library's concern is the folder of src/ whose CMakeLists.txt makes it.
A target may open a file of a concern only when it is that concern's library
or links it, directly or through libraries that pass it on (PUBLIC or
INTERFACE). A file of src/ in no concern may be opened only by a target
that compiles it as its own source, and a file of src/ opens nothing of the
source tree outside src/.

Every compiled source of every target of the project (C or C++, any
extension; object libraries and precompiled headers included) is run
through the target's own compiler with its own include folders, definitions
and options, as the CMake File API gives them, with -E -H: GCC and Clang
then name every file the preprocessor opens, nested under the file that
opened it. Each is followed to its real file (symlinks resolved) before it
is judged. Prints one line per file out of place and exits with 1, or
exits with 0.
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def read_reply(build):
    """The code model and the toolchains the File API last wrote for `build`."""
    reply = build / ".cmake" / "api" / "v1" / "reply"
    if not list(reply.glob("index-*.json")):
        # Configured before its first query was written: configure again.
        cmake = os.environ.get("CMAKE_COMMAND", "cmake")
        subprocess.run([cmake, str(build)], check=True, stdout=subprocess.DEVNULL)
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    objects = {key: json.loads((reply / value["jsonFile"]).read_text()) for key, value in index["reply"].items()
               if key in ("codemodel-v2", "toolchains-v1")}
    return objects["codemodel-v2"], objects["toolchains-v1"], reply


class Links:
    """Each target's folder, type, links and what it passes on (layering_links.tsv)."""

    def __init__(self, build):
        self.targets = {}
        for line in (build / "layering_links.tsv").read_text().splitlines():
            name, kind, folder, links, passed_on = line.split("\t")
            self.targets[name] = (kind, os.path.realpath(folder), links.split(";") if links else [],
                                  passed_on.split(";") if passed_on else [])

    def concerns(self, src):
        """Each library's concern folder: the folder of src/ that makes it."""
        concerns, makers = {}, {}
        for name, (kind, folder, _, _) in self.targets.items():
            if kind.endswith("_LIBRARY") and inside(folder, src):
                if folder in makers:
                    sys.exit(f"layering: {makers[folder]} and {name} are made in one folder, {folder}")
                concerns[name], makers[folder] = folder, name
        return concerns

    def reached(self, name):
        """`name` and every library it links or is passed on to it."""
        seen, queue = {name}, list(self.targets.get(name, (None, None, [], []))[2])
        while queue:
            library = queue.pop()
            if library not in seen and library in self.targets:
                seen.add(library)
                queue.extend(self.targets[library][3])
        return seen


def preprocess_command(compiler, group, source):
    """The compiler's -E -H command for `source` as the target compiles it,
    and what it reads on its standard input. A target's precompiled headers
    come first, included with the source by a few lines read from standard
    input: CMake's options that include its generated header, or its
    compiled form, are left out (-H does not show what -include opens, and
    a compiled header opens nothing)."""
    kept = [compiler]
    for fragment in group.get("compileCommandFragments", []):
        if "cmake_pch" not in fragment["fragment"]:
            kept += shlex.split(fragment["fragment"])
    kept += ["-D" + define["define"] for define in group.get("defines", [])]
    if "sysroot" in group:
        kept.append("--sysroot=" + group["sysroot"]["path"])
    for folder in group.get("includes", []):
        kept += ["-isystem" if folder.get("isSystem") else "-I", folder["path"]]
    language = "c++" if group["language"] == "CXX" else "c"
    kept += ["-E", "-H", "-o", os.devnull, "-x", language, "-"]
    headers = [header["header"] for header in group.get("precompileHeaders", [])]
    return kept, "".join(f'#include "{path}"\n' for path in headers + [str(source)])


def opened_files(command, build):
    """(real path, real path of the file that opened it, or None) for each
    file the command opens."""
    arguments, lines = command
    done = subprocess.run(arguments, cwd=build, input=lines, capture_output=True, text=True)
    if done.returncode != 0:
        raise RuntimeError(f"{shlex.join(arguments)} <<<'{lines}'\n{done.stderr}")
    stack, opened = [None], []
    for line in done.stderr.splitlines():
        nested = re.match(r"^(\.+) (.+)$", line)
        if nested:
            depth = min(len(nested.group(1)), len(stack))
            path = os.path.realpath(os.path.join(build, nested.group(2)))
            del stack[depth:]
            opened.append((path, stack[-1]))
            stack.append(path)
    return opened


class Judge:
    def __init__(self, build, source_tree, links):
        self.build, self.tree, self.src = build, source_tree, os.path.join(source_tree, "src")
        self.links = links
        self.concerns = links.concerns(self.src)

    def shown(self, path):
        return os.path.relpath(path, self.tree) if inside(path, self.tree) else path

    def concern_of(self, path):
        folders = [folder for folder in self.concerns.values() if inside(path, folder)]
        return max(folders, key=len, default=None)

    def allowed(self, target):
        return {self.concerns[name] for name in self.links.reached(target) if name in self.concerns}

    def fault(self, target, file, opener, own_sources, allowed):
        """Why `target` may not open `file`, or None."""
        if not inside(file, self.tree) or inside(file, str(self.build)):
            return None
        if opener and inside(opener, self.src) and not inside(file, self.src):
            return "outside src/, where a file of src/ may not reach"
        concern = self.concern_of(file)
        if concern and concern not in allowed:
            return f"of {self.shown(concern)}, whose library {target} does not link"
        if not concern and inside(file, self.src) and file not in own_sources:
            return "a file of src/ that belongs to no library"
        return None


def judge_target(judge, target, toolchains, pool):
    """Every line of the report on `target`, and how many sources were read."""
    name = target["name"]
    tree = judge.tree
    own = {os.path.realpath(os.path.join(tree, source["path"])) for source in target.get("sources", [])}
    allowed = judge.allowed(name)
    jobs = []
    for source in target.get("sources", []):
        group = target["compileGroups"][source["compileGroupIndex"]] if "compileGroupIndex" in source else None
        if group and group["language"] in toolchains:
            path = Path(tree, source["path"])
            command = preprocess_command(toolchains[group["language"]], group, path)
            jobs.append((path, pool.submit(opened_files, command, judge.build)))
    faults = []
    for path, job in jobs:
        for file, opener in job.result():
            why = judge.fault(name, file, opener, own, allowed)
            line = f"{name}: {judge.shown(opener or str(path))} opens {judge.shown(file)}, {why}"
            if why and line not in faults:
                faults.append(line)
    if faults:
        may = ", ".join(sorted(judge.shown(folder) for folder in allowed)) or "(none)"
        faults.append(f"  {name} may open the files of: {may}")
    return faults, len(jobs)


def main():
    try:
        return judge_build()
    except (RuntimeError, OSError, subprocess.CalledProcessError) as failure:
        print(f"layering: the build could not be judged: {failure}")
        return 2


def judge_build():
    build = Path(os.path.realpath(sys.argv[1]))
    wanted = sys.argv[2] if len(sys.argv) > 2 else ""
    codemodel, toolchains, reply = read_reply(build)
    tree = os.path.realpath(codemodel["paths"]["source"])
    compilers = {toolchain["language"]: toolchain["compiler"]["path"] for toolchain in toolchains["toolchains"]
                 if toolchain["language"] in ("C", "CXX") and "path" in toolchain["compiler"]}
    configurations = codemodel["configurations"]
    configuration = next((c for c in configurations if c["name"] == wanted), configurations[0])
    judge = Judge(build, tree, Links(build))
    report, targets, sources = [], 0, 0
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for entry in configuration["targets"]:
            target = json.loads((reply / entry["jsonFile"]).read_text())
            if target.get("isGeneratorProvided") or not inside(os.path.realpath(
                    os.path.join(tree, target["paths"]["source"])), tree):
                continue
            faults, read = judge_target(judge, target, compilers, pool)
            report += faults
            targets, sources = targets + (read > 0), sources + read
    print("\n".join(report) if report else f"layering: {targets} compiled targets, {sources} sources: nothing out of place")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
