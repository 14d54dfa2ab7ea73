#!/usr/bin/env python3
"""Compiler and machine specifics stay in src/portability (system calls in the
platform layer): everywhere else the C++ is plain standard C++.

    tools/check_specifics.py [--tree <folder>] [file...]

With no file, judges every file under src/, tests/, fuzz/ and tools/ of the
tree (by default the one this script is in) but those no compiler reads
(scripts, build files, fixtures of these rules, the fuzz corpus) and links; a header of any
extension, or none, is judged. Each file is read by clang's own lexer, in raw
mode (clang++ -Xclang -dump-raw-tokens): its tokens exactly as the compiler
reads them, raw strings, digit separators, comments and continued lines
included, before any macro is expanded. Prints each offence (the line where
its token starts) and exits with 1 if there is one; exits with 2 and a
one-line reason when it cannot judge (no clang, no file, a file clang
cannot read).

Refused outside src/portability and src/main/platform/posix:
  - every reserved identifier (a leading "__", or "_" and a capital), which
    is the compiler's or the C library's: __attribute__, __builtin_*,
    __int128, __extension__, __asm__, __declspec, _MSC_VER, __GNUC__,
    _Pragma, ...; but those the C++ standard names (STANDARD below) and
    _WIN32, by which the tests shared by both systems tell which they run on;
  - an attribute in a vendor's namespace anywhere in an attribute list,
    however the list is laid out ([[gnu::cold]], [[nodiscard, clang::noinline]],
    [[using gnu: hot]]);
  - every #pragma but "#pragma once", however spelt (%:pragma, #/**/pragma);
  - asm, and gettid (a Linux system call).
Refused outside src/portability, src/main/platform and the platform layer's
own tests: a system header, named anywhere (an include, a macro,
__has_include), however spelt (<sys/./stat.h>, <x86_64-linux-gnu/sys/types.h>):
<unistd.h>, <windows.h>, <pthread.h>, <poll.h>, <fcntl.h>, <io.h>, <dlfcn.h>,
<termios.h>, <cxxabi.h>, the intrinsics' headers, and those of sys/,
linux/, asm/ and bits/; and in src/, a header named by a macro.
"""
import os
import posixpath
import re
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

from check_layering import SYSTEM_HEADERS_ALLOWED as SYSTEM_HEADER_FOLDERS

FOLDERS = ("src", "tests", "fuzz", "tools")
FILES_PER_CLANG = 16
NOT_READ_BY_A_COMPILER = re.compile(r"(\.(sh|py|cmake|txt|md|supp|fixture)|/CMakeLists\.txt)$|^fuzz/corpus/")
# The reserved identifiers that standard C++ names (macros, the C library's
# names kept by <cstdlib> and <cstdio>), and _WIN32.
STANDARD = re.compile(r"__cplusplus|__LINE__|__FILE__|__func__|__VA_ARGS__|__VA_OPT__|__DATE__|__TIME__"
                      r"|__has_include|__has_cpp_attribute|__STDC\w*|__STDCPP\w*|__cpp_\w+"
                      r"|_Exit|_IOFBF|_IOLBF|_IONBF|_WIN32")
RESERVED = re.compile(r"__\w*|_[A-Z]\w*")
NOT_PORTABLE_NAMES = ("asm", "gettid")
SYSTEM_HEADER = re.compile(r"(?:[\w-]+-linux-gnu\w*/)?(?:(?:unistd|pthread|poll|fcntl|io|dlfcn|termios|windows|cxxabi)\.h"
                           r"|(?:sys|linux|asm|bits)/.+|\w*intrin\.h)")
SPECIFICS_ALLOWED = ("src/portability/", "src/main/platform/posix/")
# The folders of src/ that the layering check lets open system headers, and
# the platform layer's own tests. (tests/layering/ is the layering check's
# own small project, one of whose routes opens a system header by a detour.)
SYSTEM_HEADERS_ALLOWED = re.compile(
    "^(" + "".join(re.escape(folder + "/") + "|" for folder in SYSTEM_HEADER_FOLDERS) +
    r"tests/(posix|windows|end_to_end)\w*\.cpp$|tests/console_launcher\.cpp$|tests/layering/src/system_spelling/)")
# kind 'spelling'<TAB> [flags] [UnClean='spelling as written']<TAB>Loc=<file:line:column>
TOKEN = re.compile(r"^(\w+) '(.*?)'\t((?: \[(?:[^\]']|'[^']*')*\])*)\tLoc=<([^\n]*):(\d+):(\d+)>$", re.M | re.S)


class Unjudged(Exception):
    """Why the files cannot be judged, in one line."""


def clang():
    found = os.environ.get("CLANG") or next(
        (shutil.which(name) for name in ("clang++", "clang++-14", "clang") if shutil.which(name)), None)
    if not found:
        raise Unjudged("clang's lexer is needed (clang++ on the PATH, or CLANG=<clang++>)")
    return found


def tokens_of_files(compiler, paths):
    """For each of `paths`, (kind, spelling, line) of every token clang's
    raw lexer reads in it, white space and comments left out: one clang for
    all of them, each token's location naming its file."""
    done = subprocess.run([compiler, "-x", "c++", "-std=c++20", "-fsyntax-only", "-Xclang", "-dump-raw-tokens", *paths],
                          capture_output=True, text=True, errors="replace")
    if done.returncode != 0:
        raise Unjudged(f"clang could not read {' or '.join(paths)}: {done.stderr.strip().splitlines()[:1]}")
    found = {path: [] for path in paths}
    # A token continued over lines is spelt with its backslash and line feed.
    for kind, spelling, _, path, line, _ in TOKEN.findall(done.stderr):
        if kind != "comment" and not (kind == "unknown" and not spelling.strip()):
            found[path].append((kind, re.sub(r"\\\r?\n", "", spelling), int(line)))
    return found


def tokens(compiler, path):
    """(kind, spelling, line) of every token clang's raw lexer reads in
    `path`, white space and comments left out."""
    return tokens_of_files(compiler, [path])[path]


def header_name(spelling):
    """The header a spelling names, without ./ and // detours, lower case."""
    return posixpath.normpath(spelling.strip().strip('<>"').strip()).lower()


def vendor_attributes(found):
    """Lines of attributes in a vendor's namespace: "[[" ... "]]" holding
    `name ::` or `using name :`."""
    lines, at = [], 0
    while at + 1 < len(found):
        if found[at][0] == found[at + 1][0] == "l_square":
            end = at + 2
            while end + 1 < len(found) and not (found[end][0] == found[end + 1][0] == "r_square"):
                end += 1
            inner = found[at + 2:end]
            for index, (kind, spelling, _) in enumerate(inner[:-1]):
                following = inner[index + 1][0]
                named = kind == "raw_identifier" and following == "coloncolon"
                using = spelling == "using" and following == "raw_identifier" and inner[index + 2:index + 3] and \
                    inner[index + 2][0] == "colon"
                if named or using:
                    lines.append(found[at][2])
                    break
            at = end + 2
        else:
            at += 1
    return lines


def directive_lines(found):
    """Each preprocessing directive: (its tokens after the #, its line)."""
    directives, at = [], 0
    while at < len(found):
        kind, _, line = found[at]
        if kind == "hash" and (at == 0 or found[at - 1][2] < line):
            end = at + 1
            while end < len(found) and found[end][2] == line:
                end += 1
            directives.append((found[at + 1:end], line))
            at = end
        else:
            at += 1
    return directives


def offences(found, shown):
    specifics_allowed = shown.startswith(SPECIFICS_ALLOWED)
    headers_allowed = SYSTEM_HEADERS_ALLOWED.match(shown)
    lines = []
    if not specifics_allowed:
        lines += [line for kind, spelling, line in found if kind == "raw_identifier" and (
            (RESERVED.fullmatch(spelling) and not STANDARD.fullmatch(spelling)) or spelling in NOT_PORTABLE_NAMES)]
        lines += vendor_attributes(found)
        lines += [line for directive, line in directive_lines(found) if directive[:1] and
                  directive[0][1] == "pragma" and [token[1] for token in directive[1:]] != ["once"]]
    if not headers_allowed:
        lines += header_offences(found, shown)
    return sorted(set(lines))


def header_offences(found, shown):
    """Lines that name a system header: in angle brackets (an include, a
    macro, __has_include) or quotes; and in src/, an include by a macro."""
    lines = []
    for at, (kind, spelling, line) in enumerate(found):
        if kind == "less":
            end = at + 1
            while end < len(found) and found[end][0] != "greater" and found[end][2] == line:
                end += 1
            name = "".join(token[1] for token in found[at + 1:end])
            if SYSTEM_HEADER.fullmatch(header_name(name)):
                lines.append(line)
        elif kind == "string_literal" and SYSTEM_HEADER.fullmatch(header_name(spelling)):
            lines.append(line)
    if shown.startswith("src/"):
        for directive, line in directive_lines(found):
            if directive[:1] and directive[0][1] in ("include", "include_next", "import") and \
                    directive[1:2] and directive[1][0] not in ("less", "string_literal", "header_name"):
                lines.append(line)
    return lines


def tree_files(tree):
    for folder in FOLDERS:
        for root, _, names in os.walk(tree / folder):
            for name in names:
                path = Path(root, name)
                shown = path.relative_to(tree).as_posix()
                if not path.is_symlink() and not NOT_READ_BY_A_COMPILER.search(shown):
                    yield path, shown


def judge(arguments):
    tree = Path(__file__).resolve().parent.parent
    if arguments[:1] == ["--tree"]:
        if len(arguments) < 2:
            raise Unjudged("--tree needs a folder")
        tree, arguments = Path(arguments[1]).resolve(), arguments[2:]
    files = [(Path(name), name.replace(os.sep, "/")) for name in arguments] or sorted(tree_files(tree))
    if not files:
        raise Unjudged(f"no file to judge under {tree} ({', '.join(FOLDERS)})")
    compiler = clang()
    for path, _ in files:
        if not path.is_file():
            raise Unjudged(f"{path} is not a file")
    # Several files to a clang, a clang to each processor.
    batches = [[str(path) for path, _ in files[start:start + FILES_PER_CLANG]]
               for start in range(0, len(files), FILES_PER_CLANG)]
    lexed = {}
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for batch in pool.map(lambda paths: tokens_of_files(compiler, paths), batches):
            lexed.update(batch)
    found = []
    for path, shown in files:
        text = path.read_text(encoding="utf-8", errors="replace").split("\n")
        found += [f"{shown}:{line}: {text[line - 1].strip()}" for line in offences(lexed[str(path)], shown)]
    if found:
        print("\n".join(found))
        print(f"compiler or system specifics outside their folders (tools/check_specifics.py, {len(files)} files)")
        return 1
    print(f"specifics: {len(files)} files judged, nothing out of place")
    return 0


def run_check(name, judged):
    """`judged` over the command's arguments: its status, or 2 and a one-line
    reason, "<name>: cannot judge: ...", when it cannot judge."""
    try:
        return judged(sys.argv[1:])
    except Unjudged as failure:
        print(f"{name}: cannot judge: {failure}")
    except Exception as failure:  # whatever else stops it: one line, never a traceback
        print(f"{name}: cannot judge: {type(failure).__name__}: {failure}")
    return 2


if __name__ == "__main__":
    sys.exit(run_check("specifics", judge))
