#!/usr/bin/env python3
"""Compiler and machine specifics stay in src/portability (system calls in the
platform layer): everywhere else the C++ is plain standard C++.

    tools/check_specifics.py [file...]

With no file, judges every file under src/, tests/, fuzz/ and tools/ of the
current folder but those no compiler reads (scripts, build files, fixtures of
these rules, the fuzz corpus) and links; a header of any extension, or none,
is judged. Each file is read as the compiler reads it: continued lines are
joined first, then comments removed. String literals are judged as code: a
specific spelt inside a string is refused too. Prints each offending line
(where it starts) and exits with 1 if there is one.

Refused outside src/portability and src/main/platform/posix:
  - every reserved identifier (a leading "__", or "_" and a capital), which
    is the compiler's or the C library's: __attribute__, __builtin_*,
    __int128, __extension__, __asm__, __declspec, _MSC_VER, __GNUC__,
    _Pragma, ...; but the standard ones (__cplusplus, __LINE__, __FILE__,
    __func__, __VA_ARGS__, __VA_OPT__, __DATE__, __TIME__, __has_include,
    __has_cpp_attribute, __STDC*, __cpp_*) and _WIN32, by which the tests
    shared by both systems tell which they run on;
  - an attribute in a vendor's namespace anywhere in an attribute list
    ([[gnu::cold]], [[nodiscard, clang::noinline]], [[using gnu: hot]]);
  - every #pragma but "#pragma once", however spelt (%:pragma, #/**/pragma);
  - asm, and gettid (a Linux system call).
Refused outside src/portability, src/main/platform and the platform layer's
own tests: the system headers <unistd.h>, <windows.h>, <sys/...>,
<pthread.h>, <poll.h>, <fcntl.h> and <io.h>, wherever they are named.
"""
import os
import re
import sys

FOLDERS = ("src", "tests", "fuzz", "tools")
NOT_READ_BY_A_COMPILER = re.compile(r"(\.(sh|py|cmake|txt|md|supp|fixture)|/CMakeLists\.txt)$|^fuzz/corpus/")
STANDARD = (r"__cplusplus|__LINE__|__FILE__|__func__|__VA_ARGS__|__VA_OPT__|__DATE__|__TIME__|__has_include"
            r"|__has_cpp_attribute|__STDC\w*|__cpp_\w+|_WIN32")
SPECIFICS = re.compile(
    rf"(?<!\w)(?!(?:{STANDARD})(?!\w))_[A-Z_]\w*"  # reserved identifiers
    r"|\[\[(?:[^\]]|\](?!\]))*?(?:\busing\s+\w+\s*:|\b\w+\s*::)"  # vendor attributes
    r"|(?:#|%:)\s*pragma(?!\s+once\b)"
    r"|(?<!\w)(?:asm|gettid)(?!\w)")
SYSTEM_HEADERS = re.compile(r"[<\"]\s*(?:(?:unistd|pthread|poll|fcntl|io)\.h|windows\.h|sys/[\w/]+\.h)\s*[>\"]",
                            re.IGNORECASE)
SPECIFICS_ALLOWED = ("src/portability/", "src/main/platform/posix/")
SYSTEM_HEADERS_ALLOWED = re.compile(
    r"^(src/portability/|src/main/platform/|tests/(posix|windows|end_to_end)\w*\.cpp$|tests/console_launcher\.cpp$)")


COMMENT_OR_LITERAL = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.DOTALL)


def remove_comments(text):
    """Each comment becomes a space (its newlines kept); literals stay."""
    def replace(match):
        token = match.group(0)
        if token.startswith(("//", "/*")):
            return " " + "\n" * token.count("\n")
        return token
    return COMMENT_OR_LITERAL.sub(replace, text)


def offences(path, shown):
    with open(path, encoding="utf-8", errors="replace") as file:
        text = remove_comments(splice(file.read()))
    specifics_allowed = shown.startswith(SPECIFICS_ALLOWED)
    headers_allowed = SYSTEM_HEADERS_ALLOWED.match(shown)
    for number, line in enumerate(text.split("\n"), start=1):
        if (not specifics_allowed and SPECIFICS.search(line)) or (not headers_allowed and SYSTEM_HEADERS.search(line)):
            yield f"{shown}:{number}: {line.strip()}"


def splice(text):
    """Joins each line that ends in a backslash with the next (as the compiler
    does before it sees comments), and adds the newlines removed after the
    joined line, so that every other line keeps its number."""
    out, removed = [], 0
    for line in text.split("\n"):
        if line.endswith("\\"):
            out.append(line[:-1])
            removed += 1
        else:
            out.append(line + "\n" + "\n" * removed)
            removed = 0
    return "".join(out)[:-1]


def tree_files():
    for folder in FOLDERS:
        for root, _, names in os.walk(folder):
            for name in names:
                path = os.path.join(root, name)
                if not os.path.islink(path) and not NOT_READ_BY_A_COMPILER.search(path):
                    yield path


def main():
    files = sys.argv[1:] or sorted(tree_files())
    found = [line for path in files for line in offences(path, path.replace(os.sep, "/"))]
    if found:
        print("\n".join(found))
        print("compiler or system specifics outside their folders (tools/check_specifics.py)")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
