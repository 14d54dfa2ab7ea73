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
and options, as the CMake File API gives them, with -E -dI: the line
markers of GCC and Clang then name every file the preprocessor opens,
nested under the file that opened it. What the options force in (-include,
-imacros, the precompiled headers of the target or of the one it reuses
them from) is included first, as the includes it is. Each file is followed
to its real file (symlinks resolved) before it is judged, and judged
against the links of the target that compiles it and against the links of
the library whose concern the opening file is in. A file of the build
folder is looked through: what it opens is judged as if the file that
opened it had, and a copy there of a file of src/ (copied, configured or
hard-linked) is judged as that file.

Prints one line per file out of place and exits with 1, or says how many
targets, sources and files it judged and exits with 0. Exits with 2 and a
one-line reason when there is nothing to judge: no configured build folder,
an in-source build, a configuration the build does not have, a File API
reply older than the cache or than a file the configure read (a failed
configure, or none since a CMakeLists.txt changed), no target or no source.
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


# The folders of src/ whose files may open the system's headers (the
# specifics check holds every file of the tree to the same list). Outside
# them, a file of src/ opens of the system only the headers of the C++
# standard library and its C headers.
SYSTEM_HEADERS_ALLOWED = ("src/portability", "src/main/platform")
STANDARD_HEADERS = set("""
    algorithm any array atomic barrier bit bitset charconv chrono codecvt compare complex concepts
    condition_variable coroutine deque exception execution filesystem format forward_list fstream functional
    future initializer_list iomanip ios iosfwd iostream istream iterator latch limits list locale map memory
    memory_resource mutex new numbers numeric optional ostream queue random ranges ratio regex
    scoped_allocator semaphore set shared_mutex source_location span sstream stack stdexcept stop_token
    streambuf string string_view syncstream system_error thread tuple type_traits typeindex typeinfo
    unordered_map unordered_set utility valarray variant vector version
    cassert cctype cerrno cfenv cfloat cinttypes climits clocale cmath csetjmp csignal cstdarg cstddef
    cstdint cstdio cstdlib cstring ctime cuchar cwchar cwctype
""".split())


class Unjudged(Exception):
    """Why the build cannot be judged, in one line."""


def read_reply(build):
    """The code model and the toolchains the File API last wrote for `build`,
    a configured out-of-source build folder."""
    cache = build / "CMakeCache.txt"
    if not cache.is_file():
        raise Unjudged(f"{build} is not a configured build folder (no CMakeCache.txt)")
    home = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", cache.read_text(errors="replace"), re.M)
    if home and os.path.realpath(home.group(1)) == str(build):
        raise Unjudged(f"{build} is an in-source build: every file would be the build's own; configure one apart")
    reply = build / ".cmake" / "api" / "v1" / "reply"
    indexes = sorted(reply.glob("index-*.json"))
    if not indexes:
        raise Unjudged(f"{build} has no File API reply: configure it again (cmake {build})")
    if indexes[-1].stat().st_mtime_ns < cache.stat().st_mtime_ns:
        raise Unjudged(f"the File API reply in {build} is older than its CMakeCache.txt: "
                       "the last configure did not finish; configure it again")
    index = json.loads(indexes[-1].read_text())
    wanted = ("codemodel-v2", "toolchains-v1", "cmakeFiles-v1")
    objects = {key: json.loads((reply / value["jsonFile"]).read_text()) for key, value in index["reply"].items()
               if key in wanted and "jsonFile" in value}
    if len(objects) != len(wanted):
        raise Unjudged(f"the File API reply in {build} lacks one of {', '.join(wanted)}: configure it again")
    source = objects["cmakeFiles-v1"]["paths"]["source"]
    for read in objects["cmakeFiles-v1"]["inputs"]:
        path = Path(source, read["path"])
        if not read.get("isGenerated") and path.stat().st_mtime_ns > indexes[-1].stat().st_mtime_ns:
            raise Unjudged(f"{path} changed after {build} was last configured (or its last configure failed): "
                           "configure it again")
    return objects["codemodel-v2"], objects["toolchains-v1"], reply


INNERMOST_EXPRESSION = re.compile(r"\$<([^$<>]*)>")


def resolved(item, facts, passed_on):
    """The names a link item gives in the configuration judged: its
    generator expressions resolved, innermost first. A PRIVATE dependency of
    a static library ($<LINK_ONLY:...>) is linked, never passed on."""
    while True:
        match = INNERMOST_EXPRESSION.search(item)
        if not match:
            return [name for name in item.split(";") if name]
        item = item[:match.start()] + expression_value(match.group(1), facts, passed_on) + item[match.end():]


def expression_value(body, facts, passed_on):
    name, _, argument = body.partition(":")
    values = argument.split(",")
    if name in ("0", "1"):
        return argument if name == "1" else ""
    if name in ("BUILD_INTERFACE", "TARGET_NAME", "TARGET_NAME_IF_EXISTS"):
        return argument
    if name == "INSTALL_INTERFACE":
        return ""
    if name == "LINK_ONLY":
        return "" if passed_on else argument
    if name == "CONFIG":
        return str(int(facts["configuration"].upper() in (value.upper() for value in values)))
    if name in ("PLATFORM_ID", "CXX_COMPILER_ID", "C_COMPILER_ID"):
        return str(int(facts[name] in values))
    if name == "NOT" and argument in ("0", "1"):
        return str(1 - int(argument))
    if name in ("AND", "OR") and set(values) <= {"0", "1"}:
        return str(int(all(v == "1" for v in values) if name == "AND" else any(v == "1" for v in values)))
    if name == "BOOL":
        return str(int(argument.upper() not in ("", "0", "OFF", "NO", "FALSE", "N", "IGNORE", "NOTFOUND")
                       and not argument.upper().endswith("-NOTFOUND")))
    if name == "IF" and len(values) >= 3 and values[0] in ("0", "1"):
        return values[1] if values[0] == "1" else ",".join(values[2:])
    raise Unjudged(f"a link written as $<{body}>, which the check cannot resolve")


class Links:
    """Each target's folder, type, links and what it passes on
    (layering_links.tsv), for the configuration judged (`facts`)."""

    def __init__(self, build, facts):
        self.targets = {}
        for line in (build / "layering_links.tsv").read_text().splitlines():
            if line.startswith("#platform\t"):
                facts["PLATFORM_ID"] = line.split("\t", 1)[1]
                continue
            name, kind, folder, links, passed_on = line.split("\t")
            self.targets[name] = (kind, os.path.realpath(folder),
                                  [linked for item in links.split(";") if item
                                   for linked in resolved(item, facts, False)],
                                  [linked for item in passed_on.split(";") if item
                                   for linked in resolved(item, facts, True)])

    def concerns(self, src):
        """Each library's concern folder: the folder of src/ that makes it."""
        concerns, makers = {}, {}
        for name, (kind, folder, _, _) in self.targets.items():
            if kind.endswith("_LIBRARY") and inside(folder, src):
                if folder in makers:
                    raise Unjudged(f"{makers[folder]} and {name} are made in one folder, {folder}, "
                                   "so neither has a concern of its own")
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


def forced_includes(tokens):
    """The options of `tokens` without those that force a file in, and the
    files they force in (-include, -imacros, and Clang's -Xclang pairs);
    a compiled precompiled header (-include-pch) is left out: it opens
    nothing, and its text comes in by the -include beside it."""
    kept, forced, at = [], [], 0
    while at < len(tokens):
        token = tokens[at]
        pair = tokens[at + 1:at + 4:2] if token == "-Xclang" and tokens[at + 2:at + 3] == ["-Xclang"] else None
        if pair and len(pair) == 2 and pair[0] in ("-include", "-imacros", "-include-pch"):
            forced += [pair[1]] if pair[0] != "-include-pch" else []
            at += 4
        elif token in ("-include", "-imacros", "-include-pch") and at + 1 < len(tokens):
            forced += [tokens[at + 1]] if token != "-include-pch" else []
            at += 2
        elif token.startswith(("-include=", "--include=", "-imacros=")):
            forced.append(token.split("=", 1)[1])
            at += 1
        else:
            kept.append(token)
            at += 1
    return kept, forced


def preprocess_command(compiler, group, source):
    """The compiler's -E -dI command for `source` as the target compiles it,
    and what it reads on its standard input: the files its options force
    in, then the source, each included by a line of its own, so that the
    line markers show them as the includes they are."""
    tokens = []
    for fragment in group.get("compileCommandFragments", []):
        tokens += shlex.split(fragment["fragment"])
    kept, forced = forced_includes(tokens)
    kept = [compiler] + kept + ["-D" + define["define"] for define in group.get("defines", [])]
    if "sysroot" in group:
        kept.append("--sysroot=" + group["sysroot"]["path"])
    for folder in group.get("includes", []):
        kept += ["-isystem" if folder.get("isSystem") else "-I", folder["path"]]
    language = "c++" if group["language"] == "CXX" else "c"
    return (kept + ["-E", "-dI", "-x", language, "-"],
            "".join(f'#include "{path}"\n' for path in forced + [str(source)]))


NOT_AN_INCLUDE = object()
# In the preprocessor's output with -dI, GCC's and Clang's alike: a line
# marker (# <line> "<file>" <flags>: 1 enters a file, 2 returns to one, none
# moves within one), or an include directive, its header's name as the
# preprocessor read it (macros expanded).
MARKER_OR_DIRECTIVE = re.compile(r'^# \d+ "((?:[^"\\]|\\.)*)"((?: \d)*)$'
                                 r'|^#(include|include_next|import) ([<"])([^>"]*)[>"]', re.M)


def lookup_key(file, kind, name, build):
    """What decides the file a directive finds, within one command: its name,
    and for a name in quotes the folder of the file it stands in, where the
    compiler looks first, when that folder has such a file (otherwise the
    search goes on as for a name in quotes anywhere, and the folder decides
    nothing). `file` is as the compiler names it, from the build folder."""
    folder = os.path.dirname(file) if kind == '"' else None
    if folder is not None and not os.path.exists(os.path.join(build, folder, name)):
        folder = None
    return kind, name, folder


def walk(output, build):
    """One pass over the preprocessor's output (-E -dI), whose line markers
    nest each file it enters under the file it was in. Gives, for each file
    entered, its real path and the file it is judged as opened by (None for
    the command's own lines): a file of the build folder is looked through,
    what it opens given the file that opened it. What the compiler reads of
    its own accord (<built-in>, <command-line> and what they include) is no
    include. Gives too each directive that opened nothing, as (its file, that
    file's opener, the directive, '<' or '"', the name): no marker entering a
    file follows it, for it names a file opened before that keeps itself from
    a second reading (#pragma once, an include guard); and, by lookup_key,
    what each directive that opened its file found."""
    build, opened, skipped, found = str(build), [], [], {}
    stack, pending = [], None  # [name, opener of what it opens], outermost first; the last directive
    for match in MARKER_OR_DIRECTIVE.finditer(output):
        flags = match.group(2).split() if match.group(2) else []
        if (match.group(3) or "2" in flags) and pending:
            skipped.append(pending)  # no file entered after it
            pending = None
        if match.group(3):
            if len(stack) > 1 and stack[-1][1] is not NOT_AN_INCLUDE:
                pending = tuple(stack[-1]) + match.group(3, 4, 5)
            continue
        name = re.sub(r"\\(.)", r"\1", match.group(1))
        if not stack:
            command = name  # the first marker names the command's own lines
            stack.append([name, None])
        elif "1" in flags:
            opener, path = stack[-1][1], os.path.realpath(os.path.join(build, name))
            if opener is NOT_AN_INCLUDE or name.startswith("<"):
                stack.append([name, NOT_AN_INCLUDE])
            else:
                if pending and pending[2] == "include":
                    found.setdefault(lookup_key(pending[0], *pending[3:], build), path)
                opened.append((path, opener))
                stack.append([name, opener if inside(path, build) else path])
            pending = None
        elif "2" in flags:
            del stack[max(len(stack) - 1, 1):]
        if len(stack) == 1:
            stack[0][1] = None if name == command else NOT_AN_INCLUDE
        stack[-1][0] = name
    return opened, skipped + ([pending] if pending else []), found


class Resolver:
    """The file a directive names, as the compiler finds it: the compiler
    run on a file of one line, that directive, in an empty folder, with the
    target's options and the folder of the directive's file searched first
    for a name in quotes, as it is for the file itself. Each answer is kept
    for the same options, folder and name."""

    def __init__(self, build):
        self.build, self.answers = build, {}

    def resolved(self, arguments, file, kind, name):
        key = (tuple(arguments),) + lookup_key(file, kind, name, self.build)
        if key not in self.answers:
            self.answers[key] = self.ask(arguments, key[3], kind, name)
        return self.answers[key]

    def ask(self, arguments, folder, kind, name):
        with tempfile.TemporaryDirectory() as empty:
            probe = os.path.join(empty, "probe")
            Path(probe).write_text(f"#include {kind}{name}{'>' if kind == '<' else kind}\n")
            quote = ["-iquote", folder] if folder else []
            command = arguments[:1] + quote + arguments[1:-1] + [probe]
            done = subprocess.run(command, cwd=self.build, capture_output=True, text=True, errors="replace")
        found = [path for path, opener in walk(done.stdout, self.build)[0] if opener is None]
        if not found:
            raise Unjudged(f"the compiler finds no {kind}{name} for the include in {folder}: "
                           f"{done.stderr.strip().splitlines()[:1]}")
        return found[0]


def opened_files(command, build, tree, resolver):
    """(real path, real path of the file that opened it, or None) for each
    file the command opens, and for each include directive of a file of the
    tree or the build folder that named a file opened before."""
    arguments, lines = command
    done = subprocess.run(arguments, cwd=build, input=lines, capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        first = next((line for line in done.stderr.splitlines() if "error" in line), done.stderr.strip())
        raise Unjudged(f"the preprocessor failed on {lines.splitlines()[-1][10:-1]}: {first}")
    opened, skipped, found = walk(done.stdout, build)
    for file, opener, directive, kind, name in skipped:
        path = os.path.realpath(os.path.join(build, file))
        if not (inside(path, tree) or inside(path, str(build))):
            continue  # a system header
        if directive == "include_next":
            raise Unjudged(f"{path} names {name} by #include_next a second time, which the check cannot resolve")
        # The same directive found its file earlier in this command, or the
        # compiler is asked.
        earlier = found.get(lookup_key(file, kind, name, build))
        opened.append((earlier or resolver.resolved(arguments, path, kind, name), opener))
    return opened


class Judge:
    def __init__(self, build, source_tree, links):
        self.build, self.tree, self.src = build, source_tree, os.path.join(source_tree, "src")
        self.links = links
        self.resolver = Resolver(build)
        self.concerns = links.concerns(self.src)
        self.library_of = {folder: name for name, folder in self.concerns.items()}
        self.originals = None

    def shown(self, path):
        return os.path.relpath(path, self.tree) if inside(path, self.tree) else path

    def concern_of(self, path):
        folders = [folder for folder in self.concerns.values() if inside(path, folder)]
        return max(folders, key=len, default=None)

    def allowed(self, target):
        return {self.concerns[name] for name in self.links.reached(target) if name in self.concerns}

    def original(self, path):
        """The file of src/ that a file of the build folder is a copy of, or
        None: the same bytes, however the copy was made."""
        if self.originals is None:
            self.originals = {}
            for folder, _, names in os.walk(self.src):
                for name in names:
                    original = os.path.realpath(os.path.join(folder, name))
                    self.originals.setdefault(hashlib.sha256(Path(original).read_bytes()).digest(), original)
        try:
            return self.originals.get(hashlib.sha256(Path(path).read_bytes()).digest())
        except OSError:
            return None

    def system_fault(self, file, opener):
        """Why `opener` may not open `file`, a file outside the tree, or None:
        a file of src/ but the platform and portability layers opens only the
        headers of the C++ standard library, whatever their spelling."""
        if not inside(opener, self.src) or any(inside(opener, os.path.join(self.tree, folder))
                                               for folder in SYSTEM_HEADERS_ALLOWED):
            return None
        if os.path.basename(file) in STANDARD_HEADERS:
            return None
        return f"a header outside the C++ standard library, which only {' and '.join(SYSTEM_HEADERS_ALLOWED)} open"

    def fault(self, target, file, opener, own_sources, allowed):
        """Why `target` may not open `file` (opened by `opener`), or None."""
        if not inside(file, self.tree):
            return None
        if opener and inside(opener, self.src) and not inside(file, self.src):
            return "outside src/, where a file of src/ may not reach"
        concern = self.concern_of(file)
        if concern and concern not in allowed:
            return f"of {self.shown(concern)}, whose library {target} does not link"
        opener_concern = self.concern_of(opener) if opener else None
        if concern and opener_concern and concern != opener_concern:
            library = self.library_of[opener_concern]
            if concern not in self.allowed(library):
                return f"of {self.shown(concern)}, whose library {library} (of the opening file) does not link"
        if not concern and inside(file, self.src) and file not in own_sources:
            return "a file of src/ that belongs to no library"
        return None


def judge_target(judge, target, toolchains, pool):
    """Every line of the report on `target`, how many sources were read, and
    the files they opened."""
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
            jobs.append((path, pool.submit(opened_files, command, judge.build, tree, judge.resolver)))
    faults, files = [], set()
    for path, job in jobs:
        for file, opener in job.result():
            files.add(file)
            opening = opener or str(path)
            if not inside(file, tree) and not inside(file, str(judge.build)):
                why = judge.system_fault(file, opening)
                line = f"{name}: {judge.shown(opening)} opens {os.path.basename(file)}, {why} ({file})"
                if why and line not in faults:
                    faults.append(line)
                continue
            judged = judge.original(file) if inside(file, str(judge.build)) else file
            why = judged and judge.fault(name, judged, opener, own, allowed)
            if not why:
                continue
            copy = f" (through its copy {judge.shown(file)})" if judged != file else ""
            line = f"{name}: {judge.shown(opener or str(path))} opens {judge.shown(judged)}, {why}{copy}"
            if line not in faults:
                faults.append(line)
    if faults:
        may = ", ".join(sorted(judge.shown(folder) for folder in allowed)) or "(none)"
        faults.append(f"  {name} may open the files of: {may}")
    return faults, len(jobs), files


def main():
    if len(sys.argv) not in (2, 3):
        print("usage: check_layering.py <build folder> [<configuration>]")
        return 2
    try:
        return judge_build(Path(os.path.realpath(sys.argv[1])), sys.argv[2] if len(sys.argv) > 2 else None)
    except Unjudged as failure:
        print(f"layering: the build could not be judged: {failure}")
    except Exception as failure:  # whatever else stops it: one line, never a traceback
        print(f"layering: the build could not be judged: {type(failure).__name__}: {failure}")
    return 2


def chosen_configuration(configurations, wanted):
    names = [c["name"] for c in configurations]
    if wanted is None and len(configurations) == 1:
        return configurations[0]
    for configuration in configurations:
        if configuration["name"] == wanted:
            return configuration
    have = ", ".join(f"'{name}'" for name in names)
    raise Unjudged(f"the build has no configuration '{wanted}' (it has {have})" if wanted is not None
                   else f"the build has several configurations: name one of {have}")


def judge_build(build, wanted):
    if not build.is_dir():
        raise Unjudged(f"{build} is not a folder")
    codemodel, toolchains, reply = read_reply(build)
    tree = os.path.realpath(codemodel["paths"]["source"])
    compilers = {toolchain["language"]: toolchain["compiler"]["path"] for toolchain in toolchains["toolchains"]
                 if toolchain["language"] in ("C", "CXX") and "path" in toolchain["compiler"]}
    configuration = chosen_configuration(codemodel["configurations"], wanted)
    ids = {toolchain["language"]: toolchain["compiler"].get("id", "") for toolchain in toolchains["toolchains"]}
    facts = {"configuration": configuration["name"], "PLATFORM_ID": "",
             "CXX_COMPILER_ID": ids.get("CXX", ""), "C_COMPILER_ID": ids.get("C", "")}
    judge = Judge(build, tree, Links(build, facts))
    report, targets, sources, files = [], 0, 0, set()
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for entry in configuration["targets"]:
            target = json.loads((reply / entry["jsonFile"]).read_text())
            if target.get("isGeneratorProvided") or not inside(os.path.realpath(
                    os.path.join(tree, target["paths"]["source"])), tree):
                continue
            faults, read, opened = judge_target(judge, target, compilers, pool)
            report += faults
            targets, sources, files = targets + (read > 0), sources + read, files | opened
    if not targets or not sources:
        raise Unjudged(f"configuration '{configuration['name']}' of {build} has no target with a source to judge")
    judged = f"{targets} compiled targets, {sources} sources, {len(files)} files opened"
    print("\n".join(report + [f"  (judged: {judged})"]) if report else f"layering: {judged}: nothing out of place")
    return 1 if report else 0


if __name__ == "__main__":
    sys.exit(main())
