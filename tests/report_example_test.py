"""The report shown in the README and the manual page is one the program
writes: run with a standard output whose reader has gone before it starts
(its first write fails with a broken pipe), its report must be the
example's, line for line, the thread id and the column aside.

    python3 tests/report_example_test.py <ad-inverse> <README.md> <ad-inverse.1>
"""
import os
import re
import subprocess
import sys


def without_thread_id(text):
    """The report with its thread id aside, and its column: GCC gives the
    column of the call, clang that of the expression it is part of."""
    text = re.sub(r"^thread 'main' \([0-9]+\)", "thread 'main' (N)", text, flags=re.M)
    return re.sub(r"^(thread 'main' \(N\) stopped at [^:]+:[0-9]+):[0-9]+:$", r"\1:C:", text, flags=re.M)


def readme_example(path):
    text = open(path, encoding="utf-8").read()
    found = re.search(r"A report looks like this[^`]*```text\n(.*?)```", text, re.S)
    if not found:
        sys.exit(f"{path}: no example of a report (a text block after 'A report looks like this')")
    return found.group(1)


def manual_example(path):
    text = open(path, encoding="utf-8").read()
    found = re.search(r"\.EX\n(thread 'main'.*?)\.EE", text, re.S)
    if not found:
        sys.exit(f"{path}: no example of a report (an .EX block that begins with thread 'main')")
    return "\n" + found.group(1)  # the report's empty line is not shown there


def main():
    program, readme, manual = sys.argv[1:4]
    reader, writer = os.pipe()
    os.close(reader)
    run = subprocess.run([program], stdin=subprocess.DEVNULL, stdout=writer, stderr=subprocess.PIPE)
    os.close(writer)
    written = without_thread_id(run.stderr.decode())
    if run.returncode != 101 or not written.startswith("\nthread 'main' (N) stopped at "):
        sys.exit(f"the program did not stop with a report: status {run.returncode}, {run.stderr!r}")
    failed = False
    for name, example in (("README", readme_example(readme)), ("manual page", manual_example(manual))):
        if without_thread_id(example) != written:
            print(f"the {name}'s example:\n{example!r}\nthe program's report:\n{run.stderr.decode()!r}")
            failed = True
    if failed:
        sys.exit(1)
    print("the README's and the manual page's example are the program's report: " + written.splitlines()[1])


if __name__ == "__main__":
    main()
