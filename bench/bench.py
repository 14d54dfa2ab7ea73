#!/usr/bin/env python3
"""Benchmarks of ad-inverse: CPU time against a system-call floor, user-space
instruction counts, peak RSS, and huge lines in constant memory.

    python3 bench/bench.py [--program build/ad-inverse] all
    python3 bench/bench.py throughput [--lines 200000] [--pairs 11]
    python3 bench/bench.py instructions [--lines 20000]
    python3 bench/bench.py huge-lines [--gib 1] [--pairs 3]
    python3 bench/bench.py start-up
    python3 bench/bench.py page [--page build-wasm32-wasi/ad-inverse-web.html] [--pairs 11]
    python3 bench/bench.py --baseline old/ad-inverse throughput [--pairs 31]

With --baseline, the CPU ratios of throughput and huge-lines are taken
against that other build of the program instead of the floor: what a change
bought, in interleaved pairs.

How each figure is taken, so that the noise of a shared machine does not
decide it:
  - CPU time is user + system time of the program alone, from wait4's rusage
    in bench/measure.c, a small C launcher that drains the program's output
    through a pipe as fast as it can. The program and the floor
    (bench/syscall_floor.c: the same reads and writes, no computing) run in
    interleaved pairs; the ratio is reported as the median and range of the
    pairs.
  - Instructions are counted by valgrind --tool=callgrind: the same count on
    every run, whatever else the machine is doing.
  - Peak RSS is ru_maxrss from the same C launcher (a Python parent's pages
    would be charged to its child until exec).

Needs cc and valgrind. `page` measures the page instead
(bench/page_bench.py: its size, the first prompt, a million pasted lines,
ten pastes in one session, a file of ten million lines, typed lines during
and after them, the module's memory, long lines in WebKitGTK), through
$AD_BROWSER_PYTHON (by default /usr/bin/python3, which has Debian's
python3-selenium).
"""
import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import threading

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


class Tools:
    def __init__(self, tmp):
        self.measure = os.path.join(tmp, "measure")
        self.floor = os.path.join(tmp, "syscall_floor")
        for source, target in (("measure.c", self.measure), ("syscall_floor.c", self.floor)):
            subprocess.run(["cc", "-O2", "-o", target, os.path.join(HERE, source)], check=True)
        self.tmp = tmp


class Run:
    def __init__(self, fields, tail):
        user, system, rss, status = fields.split()
        self.cpu = float(user) + float(system)
        self.rss_kib = int(rss)
        self.status = int(status)
        self.tail = tail


def measure(tools, program, stdin, limit_mib=None):
    """Runs program under the launcher; stdin is a path or a generator of
    byte chunks written into a pipe."""
    tail_path = os.path.join(tools.tmp, "tail")
    command = [tools.measure, "-o", tail_path] + (["-m", str(limit_mib)] if limit_mib else []) + [program]
    if isinstance(stdin, str):
        with open(stdin, "rb") as source:
            fields = subprocess.run(command, stdin=source, stdout=subprocess.PIPE, check=True, text=True).stdout
    else:
        launcher = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)

        def feed():
            try:
                for chunk in stdin():
                    launcher.stdin.write(chunk)
            except BrokenPipeError:
                pass
            finally:
                try:
                    launcher.stdin.close()
                except BrokenPipeError:
                    pass

        writer = threading.Thread(target=feed)
        writer.start()
        fields = launcher.stdout.read().decode()
        launcher.wait()
        writer.join()
    with open(tail_path, "rb") as f:
        tail = f.read()
    return Run(fields, tail)


def checked(run, name):
    """The run, when its program ran and ended well; otherwise the benchmark
    stops, saying why: no figure is given for a program that did not run."""
    if run.status == 127:
        sys.exit("bench: %s could not be run (exec failed)" % name)
    if run.status != 0:
        sys.exit("bench: %s ended with status %d; its output ended %r" % (name, run.status, run.tail[-80:]))
    return run


def runnable(path, what):
    if not (os.path.isfile(path) and os.access(path, os.X_OK)):
        sys.exit("bench: the %s %s is not a program that can be run (build it first)" % (what, path))
    return path


def ratio_summary(ratios):
    return "median %.3f, range %.3f to %.3f over %d pairs" % (
        statistics.median(ratios), min(ratios), max(ratios), len(ratios))


def ad_lines(count, seed=20261215):
    rng = random.Random(seed)
    lines = []
    for _ in range(count):
        kind = rng.random()
        if kind < 0.8:
            lines.append("%.6f\n" % rng.uniform(-2e6, 5e5))
        elif kind < 0.9:
            lines.append("%d\n" % rng.randrange(0, 600000))
        else:
            lines.append("%.3e\n" % rng.uniform(-1e9, 1e9))
    return "".join(lines)


def throughput(tools, program, lines, pairs, reference):
    path = os.path.join(tools.tmp, "lines.txt")
    with open(path, "w") as f:
        f.write(ad_lines(lines))
    ratios, program_cpu, floor_cpu, rss = [], [], [], []
    for _ in range(pairs):  # interleaved, so that drift hits both alike
        run = checked(measure(tools, program, path), program)
        floor = checked(measure(tools, reference, path), reference)
        if reference != tools.floor and run.tail != floor.tail:
            sys.exit("bench: %s and %s answer differently; no ratio is given" % (program, reference))
        ratios.append(run.cpu / floor.cpu)
        program_cpu.append(run.cpu)
        floor_cpu.append(floor.cpu)
        rss.append(run.rss_kib)
    print("throughput: %d AD lines, CPU time (user + system) of each process alone" % lines)
    print("  ad-inverse     median %.3f s" % statistics.median(program_cpu))
    print("  %-14s median %.3f s" % ("syscall floor" if reference == tools.floor else "baseline",
                                      statistics.median(floor_cpu)))
    print("  ratio          %s" % ratio_summary(ratios))
    print("  peak RSS       %.2f MiB (largest of the runs)" % (max(rss) / 1024))


def callgrind_instructions(tools, program, text):
    path = os.path.join(tools.tmp, "callgrind_input")
    with open(path, "w") as f:
        f.write(text)
    with open(path, "rb") as source:
        report = subprocess.run(
            ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", program],
            stdin=source, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True, text=True).stderr
    match = re.search(r"Collected : (\d+)", report)
    if not match:
        sys.exit("no instruction count in callgrind's report:\n" + report)
    return int(match.group(1))


def instructions(tools, program, lines):
    start_up = callgrind_instructions(tools, program, "q\n")
    with_lines = callgrind_instructions(tools, program, ad_lines(lines) + "q\n")
    print("instructions (valgrind --tool=callgrind, user space)")
    print("  start-up (title, self-test, header, then q)  %d" % start_up)
    print("  per answered line (%d random AD lines)    %.0f" % (lines, (with_lines - start_up) / lines))


def repeated(unit, total, head=b"", tail=b""):
    """A generator of chunks: head, unit repeated to about `total` bytes, tail."""
    def chunks():
        yield head
        block = unit * max(1, (1 << 20) // len(unit))
        remaining = total // len(unit) * len(unit)
        while remaining > 0:
            piece = block[:min(len(block), remaining)]
            remaining -= len(piece)
            yield piece
        yield tail
    return chunks


def huge_lines(tools, program, gib, pairs, reference):
    size = int(gib * (1 << 30))
    zeros = 300_000_000
    cases = [
        ("zeros then 300000", repeated(b"0", size, tail=b"300000\n"), None, b"  x = 11.464527\n"),
        ("U+3000 around 273740",
         lambda: (c for part in (repeated(b"\xe3\x80\x80", size // 2)(), [b"273740"],
                                 repeated(b"\xe3\x80\x80", size // 2, tail=b"\n")()) for c in part),
         None, b"  x = 10.000000\n"),
        ("NUL bytes, no line feed", repeated(b"\0", size), None, "  无效输入，请输入数字\n".encode()),
        ("NUL bytes, 256 MiB address space", repeated(b"\0", size), 256, "  无效输入，请输入数字\n".encode()),
        ("273740, %d zeros, e-%d" % (zeros, zeros),
         repeated(b"0", zeros, head=b"273740", tail=b"e-%d\n" % zeros), None, b"  x = 10.000000\n"),
        ("0., %d zeros, 1e%d (exactly 1)" % (zeros - 1, zeros),
         repeated(b"0", zeros - 1, head=b"0.", tail=b"1e%d\n" % zeros), None, b"  x = 70.835516\n"),
    ]
    print("huge lines (%g GiB): CPU time against the %s reading the same bytes, %d interleaved pairs;"
          " peak RSS" % (gib, "floor" if reference == tools.floor else "baseline", pairs))
    failed = False
    for name, source, limit, answer in cases:
        ratios, rss, statuses = [], [], set()
        for _ in range(pairs):
            run = measure(tools, program, source, limit)
            floor = checked(measure(tools, reference, source), reference)
            if run.status == 127:
                checked(run, program)
            ratios.append(run.cpu / floor.cpu)
            rss.append(run.rss_kib)
            ok = run.status == 0 and run.tail.endswith(b"AD > " + answer + b"AD > ")
            statuses.add("answered as expected, status 0" if ok else "UNEXPECTED: status %d, %r" % (
                run.status, run.tail[-80:]))
            failed = failed or not ok
        print("  %s\n      CPU ratio %s; peak RSS %.2f MiB; %s" % (
            name, ratio_summary(ratios), max(rss) / 1024, "; ".join(sorted(statuses))))
    if failed:
        sys.exit(1)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--program", default=os.path.join(ROOT, "build", "ad-inverse"))
    parser.add_argument("--lines", type=int, default=None)
    parser.add_argument("--pairs", type=int, default=11)
    parser.add_argument("--gib", type=float, default=1.0)
    parser.add_argument("--baseline", default=None, help="another build to compare with, instead of the floor")
    parser.add_argument("--page", default=os.path.join(ROOT, "build-wasm32-wasi", "ad-inverse-web.html"))
    parser.add_argument("what", choices=["all", "throughput", "instructions", "huge-lines", "start-up", "page"])
    args = parser.parse_args()
    if args.what == "page":
        python = os.environ.get("AD_BROWSER_PYTHON", "/usr/bin/python3")
        sys.exit(subprocess.run([python, os.path.join(HERE, "page_bench.py"), args.page,
                                 "--runs", str(args.pairs)]).returncode)
    program = runnable(os.path.abspath(args.program), "program")
    with tempfile.TemporaryDirectory() as tmp:
        tools = Tools(tmp)
        reference = runnable(os.path.abspath(args.baseline), "baseline") if args.baseline else tools.floor
        if args.what in ("all", "start-up"):
            runs = [checked(measure(tools, program, lambda: iter([b"q\n"])), program) for _ in range(5)]
            print("plain session (start-up, then q): peak RSS %.2f MiB (largest of 5 runs)" % (
                max(r.rss_kib for r in runs) / 1024))
        if args.what in ("all", "instructions", "start-up"):
            instructions(tools, program, args.lines or 20_000)
        if args.what in ("all", "throughput"):
            throughput(tools, program, args.lines or 200_000, args.pairs, reference)
        if args.what in ("all", "huge-lines"):
            huge_lines(tools, program, args.gib, args.pairs if args.what == "huge-lines" else 3, reference)


if __name__ == "__main__":
    main()
