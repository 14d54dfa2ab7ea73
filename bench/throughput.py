#!/usr/bin/env python3
"""Throughput and memory of ad-inverse against its system-call floor.

Pipes the same 200,000 AD lines through build/ad-inverse and through
bench/syscall_floor.c (same reads and writes, no computing), prints the best
wall time of each over several runs, their ratio, and ad-inverse's peak RSS.

    python3 bench/throughput.py [path/to/ad-inverse] [--lines N] [--runs N]

Needs cc, cat and GNU time (Debian: apt-get install time).
"""
import argparse
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# With two or more cores, the measured program gets a core of its own and the
# two cat processes share another, so that the scheduler's placement of three
# processes on few cores does not decide the result.
if shutil.which("taskset") and (os.cpu_count() or 1) >= 2:
    PIN_PROGRAM = ["taskset", "-c", "1"]
    PIN_HELPERS = ["taskset", "-c", "0"]
else:
    PIN_PROGRAM = PIN_HELPERS = []
ROOT = os.path.dirname(HERE)


def make_input(path, lines):
    rng = random.Random(20261215)
    with open(path, "w") as f:
        for _ in range(lines):
            kind = rng.random()
            if kind < 0.8:
                f.write("%.6f\n" % rng.uniform(-2e6, 5e5))
            elif kind < 0.9:
                f.write("%d\n" % rng.randrange(0, 600000))
            else:
                f.write("%.3e\n" % rng.uniform(-1e9, 1e9))


def timed_pipe(program, input_path):
    """Wall time of `cat input | program | cat > /dev/null`, and the CPU time
    (user + system) that program itself used in it."""
    start = time.perf_counter()
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        feeder = subprocess.Popen(PIN_HELPERS + ["cat"], stdin=source, stdout=subprocess.PIPE)
        prog = subprocess.Popen(PIN_PROGRAM + [program], stdin=feeder.stdout, stdout=subprocess.PIPE)
        feeder.stdout.close()
        reader = subprocess.Popen(PIN_HELPERS + ["cat"], stdin=prog.stdout, stdout=sink)
        prog.stdout.close()
        _, status, usage = os.wait4(prog.pid, 0)
        for p in (feeder, reader):
            p.wait()
        if status != 0:
            sys.exit("%s failed with wait status %d" % (program, status))
    return time.perf_counter() - start, usage.ru_utime + usage.ru_stime


def peak_rss_kib(program, input_path):
    # GNU time, not wait4 from here: a child of this Python process would be
    # charged with the interpreter's pages it had before exec.
    with open(input_path, "rb") as source, open(os.devnull, "wb") as sink:
        report = subprocess.run(["/usr/bin/time", "-f", "%M", program], stdin=source, stdout=sink,
                                stderr=subprocess.PIPE, check=True, text=True)
    return int(report.stderr.strip().splitlines()[-1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("program", nargs="?", default=os.path.join(ROOT, "build", "ad-inverse"))
    parser.add_argument("--lines", type=int, default=200_000)
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()

    with tempfile.TemporaryDirectory() as tmp:
        floor = os.path.join(tmp, "syscall_floor")
        subprocess.run(["cc", "-O2", "-o", floor, os.path.join(HERE, "syscall_floor.c")], check=True)
        input_path = os.path.join(tmp, "input.txt")
        make_input(input_path, args.lines)

        wall = {"floor": [], "ad-inverse": []}
        cpu = {"floor": [], "ad-inverse": []}
        for _ in range(args.runs):  # interleaved, so that drift hits both alike
            for name, program in (("floor", floor), ("ad-inverse", args.program)):
                elapsed, used = timed_pipe(program, input_path)
                wall[name].append(elapsed)
                cpu[name].append(used)
        rss = peak_rss_kib(args.program, input_path)

    # Medians: three processes share the cores, so single runs scatter.
    w = {name: statistics.median(times) for name, times in wall.items()}
    c = {name: statistics.median(times) for name, times in cpu.items()}
    print("lines:               %d, median of %d runs each" % (args.lines, args.runs))
    print("                     wall time   CPU time (user + system)")
    print("syscall floor:       %7.3f s   %7.3f s" % (w["floor"], c["floor"]))
    print("ad-inverse:          %7.3f s   %7.3f s" % (w["ad-inverse"], c["ad-inverse"]))
    print("ratio (goal <= 1.10): %7.3f     %7.3f" % (w["ad-inverse"] / w["floor"], c["ad-inverse"] / c["floor"]))
    print("ad-inverse peak RSS: %.2f MiB (goal <= 4 MiB)" % (rss / 1024.0))


if __name__ == "__main__":
    main()
