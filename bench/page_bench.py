"""The page's size, speed and memory, as people use it (run through
`python3 bench/bench.py page`, with a Python that has Selenium):

    /usr/bin/python3 bench/page_bench.py <ad-inverse-web.html> [--runs 5] [--only NAME ...]

In headless Chromium, each figure the median and range of its runs:
  - size: the file's bytes, and gzip -9's (what a server would send);
  - first prompt: from the start of the navigation (the page opened from
    disk) to the first prompt shown, as the page's own clock has it;
  - paste-1m: 1,000,000 pasted lines, from the paste event to every line
    answered, the session showing them and the answers ready to copy, and on
    to the next frame; a fresh load per run;
  - ten-pastes: ten pastes of 100,000 lines in one session, each timed, and
    Chromium's renderer memory (the resident pages of its renderer
    processes, from /proc) after each;
  - file-10m: a file of 10,000,000 lines opened, to the last answer, with
    the progress shown on the way (how many times it moved);
  - typed: a line typed during the 1,000,000-line paste and the file, and
    after them: from the key's event to the answer in the session;
  - the modules' memory: the typed lines' and the largest a paste's or
    file's dialogue reached;
  - odd-files: a file of one 100 MB line without a line feed, and 20 MB of
    random bytes, each answered, its time and memory;
  - table-1m: a table of 1,000,000 rows and 4 columns (date, sample, AD,
    note; tab-separated, as a sheet copies it) pasted, to every row answered
    and ready to copy, and on to the next frame;
  - table-file-10m: a de-DE CSV of 10,000,000 rows and 4 columns opened, to
    the last row answered, with the progress shown on the way;
  - round-trip (only when named; --millions 10 20 the sizes): files of so
    many million lines opened, each in a browser of its own, answered, and
    the CSV saved (the file the browser writes): whole, byte for byte the
    Linux program's answers, or what the page said instead; the largest
    that round-trips is the engine's (--engine webkit too);
and in WebKitGTK (under Xvfb), webkit-long: 1,000 pasted lines of 300 to
900 digits, to the next frame. --engine firefox measures the pastes and
files in Firefox instead (through Marionette, with the Python that has it).

An older page (--page of a build before these figures) is measured where it
can be: what it cannot do is reported as failed, with the reason.
"""
import argparse
import gzip
import os
import pathlib
import random
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402

FIRST_PROMPT_OBSERVER = """
window.adFirstPrompt = null;
new MutationObserver((changes, observer) => {
  const session = document.getElementById("session");
  if (session && session.textContent.endsWith("AD > ")) {
    window.adFirstPrompt = performance.now();
    observer.disconnect();
  }
}).observe(document, {childList: true, subtree: true, characterData: true});
"""

# Pastes `text` and polls, inside the page, until every line is answered (a
# page that answers a paste at once is done when its handler returns), then
# waits for the next frame. Returns at once; the times land in adTimed.
PASTE_AND_TIME = """
const text = arguments[0];
window.adTimed = null;
setTimeout(() => {
  const line = document.getElementById("line");
  const data = new DataTransfer();
  data.setData("text/plain", text);
  const started = performance.now();
  // Gecko drops a DataTransfer handed to ClipboardEvent, and takes its own
  // members (dataType, data) in its place; other engines ignore them.
  line.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, dataType: "text/plain", data: text,
                                                  bubbles: true, cancelable: true}));
  const done = () => typeof adHook === "undefined" ||
    (!adHook.busy && !document.getElementById("copy").disabled);
  const poll = () => {
    if (!done()) { setTimeout(poll, 5); return; }
    const answered = performance.now() - started;
    requestAnimationFrame(() => setTimeout(() => { window.adTimed = [answered, performance.now() - started]; }));
  };
  poll();
}, 0);
"""

# The time from a typed Enter's event to its answer in the session (the
# page answers within the key's handler; this listener runs after it).
LATENCY_PROBE = """
window.adLatencies = [];
window.adBusyAtKey = null;
window.addEventListener("keydown", event => {
  if (event.key === "Enter" && window.adLatencies.length === 0) {
    window.adLatencies.push(performance.now() - event.timeStamp);
  }
});
window.addEventListener("keydown", event => {
  if (event.key === "Enter" && window.adBusyAtKey === null) window.adBusyAtKey = adHook.busy;
}, {capture: true});
"""

PROGRESS_PROBE = """
window.adProgress = new Set();
new MutationObserver(() => window.adProgress.add(document.getElementById("status").textContent))
  .observe(document.getElementById("status"), {childList: true, characterData: true, subtree: true});
"""

# An Enter 300 ms into the work, as a key event the page takes: how long
# after it was due it was answered, and whether the work was still going on.
KEY_DURING = """
const due = performance.now() + 300;
setTimeout(() => {
  const line = document.getElementById("line");
  const busy = adHook.busy;
  line.value = "300000";
  line.dispatchEvent(new KeyboardEvent("keydown", {key: "Enter", bubbles: true, cancelable: true}));
  window.adTypedDuring = [busy, performance.now() - due];
}, 300);
"""

DONE = "return typeof adHook !== 'undefined' && !adHook.busy"


def summary(values, unit="ms"):
    if not values:
        return "no runs"
    return "median %.1f %s (range %.1f to %.1f, %d runs)" % (
        statistics.median(values), unit, min(values), max(values), len(values))


def short_lines(count, seed):
    rng = random.Random(seed)
    return "".join(f"{rng.random() * 2600000 - 2000000:.{rng.randrange(7)}f}\n" for _ in range(count))


def long_lines(count, seed):
    rng = random.Random(seed)
    return "".join("".join(rng.choice("0123456789") for _ in range(rng.randrange(300, 901))) + "\n"
                   for _ in range(count))


def renderer_mib():
    """The resident memory of Chromium's renderer processes, in MiB."""
    total = 0
    for pid in os.listdir("/proc"):
        try:
            if b"--type=renderer" not in pathlib.Path(f"/proc/{pid}/cmdline").read_bytes():
                continue
            for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
                if line.startswith("VmRSS:"):
                    total += int(line.split()[1])
        except OSError:
            continue
    return total / 1024


def timed_paste(browser, text, timeout=300):
    browser.script(PASTE_AND_TIME, text)
    deadline = time.monotonic() + timeout
    while True:
        timed = browser.script("return window.adTimed")
        if timed:
            return timed
        if time.monotonic() > deadline:
            raise TimeoutError("the paste was not answered; report: " + browser.report_text())
        time.sleep(0.02)


def typed_during(browser, wait_for_work):
    """Types a line while work goes on (LATENCY_PROBE put in place before
    it began), then one after it: their latencies, from the key's event to
    the answer as the page's clock has it, and WebDriver's whole round trip.
    Raises if the work was over before the first line was typed."""
    started = time.monotonic()
    browser.type_line("300000")
    trip_during = (time.monotonic() - started) * 1000
    if not browser.script("return window.adBusyAtKey"):
        raise RuntimeError("the work ended before a line was typed during it")
    during = browser.script("return window.adLatencies")
    wait_for_work()
    browser.script(LATENCY_PROBE)
    started = time.monotonic()
    browser.type_line("273740")
    trip_after = (time.monotonic() - started) * 1000
    after = browser.script("return window.adLatencies")
    return during + [trip_during], after + [trip_after]


# The page's hook (adInverse: busy, answered, memory, runMemory) as adHook,
# on the page of this tree and on one from before it had that hook (whose
# adInverse.session was the session itself), so that both are measured alike.
HOOK = """
if (typeof adInverse !== "undefined" && "session" in adInverse) {
  window.adHook = {
    get busy() { const s = adInverse.session; return s === null || s.pending > 0; },
    get answered() { const s = adInverse.session; return s ? (s.last ?? s.typed).lines : 0; },
    get memory() { return adInverse.session.program.memory; },
    get runMemory() { return adInverse.session.batchMemory; },
  };
} else {
  window.adHook = window.adInverse;
}
"""


def open_page(browser, page):
    browser.driver.navigate("about:blank")
    browser.open(page)
    browser.script(HOOK)


def paste_1m(browser, page, runs):
    text = short_lines(1000000, 1)
    answered, painted, typed_during_paste, typed_after = [], [], [], []
    for _ in range(runs):
        open_page(browser, page)
        try:
            taken, shown = timed_paste(browser, text)
        except Exception as failure:  # an older page
            print("  1,000,000 pasted lines: failed (%s)" % str(failure).splitlines()[0][:200])
            return
        answered.append(taken)
        painted.append(shown)
    print("  1,000,000 pasted lines, answered, shown, ready to copy: " + summary(answered))
    print("  1,000,000 pasted lines, to the next frame: " + summary(painted))
    for _ in range(runs):
        open_page(browser, page)
        browser.script(PASTE.replace("TEXT", "arguments[0]") + KEY_DURING, text)
        browser.wait_for(DONE + " && window.adTypedDuring", "the paste")
        busy, latency = browser.script("return window.adTypedDuring")
        if busy:
            typed_during_paste.append(latency)
        browser.script(LATENCY_PROBE)
        started = time.monotonic()
        browser.type_line("273740")
        typed_after += browser.script("return window.adLatencies") + [(time.monotonic() - started) * 1000]
    print("  an Enter due 300 ms into the paste (while it was answered in %d of %d runs), from when it was due to "
          "its answer: %s" % (len(typed_during_paste), runs, summary(typed_during_paste)))
    print("  a line typed after it, key to answer and WebDriver's round trip (ms): " +
          ", ".join("%.1f" % t for t in typed_after))
    print("  module memory: typed lines %.2f MiB; the paste's dialogue %.2f MiB" % (
        browser.script("return adHook.memory.buffer.byteLength") / 1048576, browser.script("return adHook.runMemory") / 1048576))


PASTE = """
const line = document.getElementById("line");
const data = new DataTransfer();
data.setData("text/plain", TEXT);
setTimeout(() => line.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, dataType: "text/plain",
                                                                data: TEXT, bubbles: true, cancelable: true})));
"""


def ten_pastes(browser, page):
    open_page(browser, page)
    text = short_lines(100000, 2)
    times, memory = [], []
    for _ in range(10):
        try:
            times.append(timed_paste(browser, text)[1])
        except Exception as failure:
            print("  ten pastes of 100,000 lines: failed at paste %d (%s)" % (
                len(times) + 1, str(failure).splitlines()[0][:200]))
            break
        memory.append(renderer_mib())
    print("  ten pastes of 100,000 lines in one session, each to the next frame (ms): " +
          ", ".join("%.0f" % t for t in times))
    print("  renderer memory after each (MiB): " + ", ".join("%.0f" % m for m in memory))
    started = time.monotonic()
    browser.type_line("300000")
    print("  a line typed after them: %.1f ms (to WebDriver's return)" % ((time.monotonic() - started) * 1000))


def file_10m(browser, page):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "values.txt")
        rng = random.Random(3)
        with open(path, "w") as file:
            for _ in range(100):
                file.write("".join(f"{rng.randrange(-2000000, 600000)}\n" for _ in range(100000)))
        open_page(browser, page)
        if not browser.script("return document.getElementById('file') !== null"):
            print("  a file of 10,000,000 lines: failed (the page opens no file)")
            return
        browser.script(PROGRESS_PROBE + LATENCY_PROBE)
        started = time.monotonic()
        browser.open_file(path)
        during, after = typed_during(browser, lambda: browser.wait_for(DONE, "the file", timeout=600))
        elapsed = time.monotonic() - started
    lines = browser.script("return adHook.answered")
    steps = browser.script("return window.adProgress.size")
    print("  a file of 10,000,000 lines (%d answered): %.1f s, the progress shown %d times" % (lines, elapsed, steps))
    print("  a line typed during the file, key to answer and WebDriver's round trip (ms): " +
          ", ".join("%.1f" % t for t in during) + "; after it: " + ", ".join("%.1f" % t for t in after))
    print("  module memory: the file's dialogue %.2f MiB" % (browser.script("return adHook.runMemory") / 1048576))


def odd_files(browser, page):
    """A file of one 100 MB line without a line feed, and 20 MB of random
    bytes: each answered, in what time, with what module memory."""
    rng = random.Random(5)
    with tempfile.TemporaryDirectory() as folder:
        for name, content in (("one 100 MB line, no line feed", b"1" * (100 << 20)),
                              ("20 MB of random bytes", rng.randbytes(20 << 20))):
            path = os.path.join(folder, "values.bin")
            pathlib.Path(path).write_bytes(content)
            open_page(browser, page)
            started = time.monotonic()
            browser.open_file(path)
            time.sleep(0.2)
            browser.wait_for(DONE, name, timeout=600)
            elapsed = time.monotonic() - started
            lines = browser.script("return adHook.answered")
            memory = browser.script("return adHook.runMemory") / 1048576
            print("  a file of %s: %d lines answered in %.1f s; the file's dialogue %.2f MiB; renderer %.0f MiB" % (
                name, lines, elapsed, memory, renderer_mib()))


def table_rows(count, seed):
    rng = random.Random(seed)
    return ["2026-12-%02d\tS%d\t%.1f\t%s\n" % (i % 28 + 1, i, rng.uniform(-100000, 600000), rng.choice(("", "ok", "x")))
            for i in range(count)]


def table_1m(browser, page, runs):
    text = "日期\t样品\tAD\t备注\n" + "".join(table_rows(1000000, 7))
    answered, painted = [], []
    for _ in range(runs):
        open_page(browser, page)
        taken, shown = timed_paste(browser, text)
        answered.append(taken)
        painted.append(shown)
    print("  a table of 1,000,000 rows and 4 columns pasted, to every row answered: " + summary(answered))
    print("  the same, to the next frame: " + summary(painted))
    print("  module memory: the table's dialogue %.2f MiB" % (browser.script("return adHook.runMemory") / 1048576))


def table_file_10m(browser, page):
    """A de-DE CSV of 10,000,000 rows (a block of 100,000, a hundred times)
    opened, answered, and saved back: the saved table checked byte for byte
    against the Linux program's answers, the x column after AD."""
    rng = random.Random(9)
    rows = [("%02d.12.2026" % (i % 28 + 1), "S%d" % i, "%.1f" % rng.uniform(-100000, 600000), rng.choice(("", "ok")))
            for i in range(100000)]
    given = "".join("%s;%s;%s;%s\r\n" % (date, sample, ad.replace(".", ","), note) for date, sample, ad, note in rows)
    native = os.environ.get("AD_NATIVE", str(pathlib.Path(__file__).resolve().parents[1] / "build" / "ad-inverse"))
    xs = [a.replace(".", ",") if a[0] in "-0123456789" else a for a in native_answers(native, [r[2] for r in rows])]
    back = "".join("%s;%s;%s;%s;%s\r\n" % (date, sample, ad.replace(".", ","), x, note)
                   for (date, sample, ad, note), x in zip(rows, xs))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "Messwerte.csv")
        with open(path, "w", encoding="utf-8", newline="") as file:
            file.write("\ufeffDatum;Probe;AD;Notiz\r\n")
            for _ in range(100):
                file.write(given)
        open_page(browser, page)
        browser.script(PROGRESS_PROBE + LATENCY_PROBE)
        started = time.monotonic()
        browser.open_file(path)
        time.sleep(0.2)
        during, after = typed_during(browser, lambda: browser.wait_for(DONE, "the table", timeout=900))
        elapsed = time.monotonic() - started
    lines = browser.script("return adHook.answered")
    steps = browser.script("return window.adProgress.size")
    print("  a de-DE CSV of 10,000,000 rows and 4 columns (%d answered): %.1f s, the progress shown %d times; "
          "the table's dialogue %.2f MiB" % (lines, elapsed, steps, browser.script("return adHook.runMemory") / 1048576))
    print("  a line typed during the table, key to answer and WebDriver's round trip (ms): " +
          ", ".join("%.1f" % t for t in during) + "; after it: " + ", ".join("%.1f" % t for t in after))
    started = time.monotonic()
    try:
        name, saved = browser.saved_file(timeout=900)
    except RuntimeError as refused:
        print("  not saved back: %s" % refused)
        return
    whole = saved == ("\ufeffDatum;Probe;AD;x;Notiz\r\n" + back * 100).encode()
    print("  saved back as %s (%.0f MB) in %.1f s: %s" % (name, len(saved) / 1e6, time.monotonic() - started,
                                                        "whole" if whole else "NOT the table with its answers"))


def round_trip(engine, page, millions):
    """Files of so many million lines (a thousand values, over and over)
    opened, answered and saved, each in a browser of its own (what a browser
    keeps is shared by its pages, and freed late): whether the saved CSV is
    whole (every row, byte for byte what the Linux program answers), or
    else what the page said; the times of each step."""
    values = [f"{v}" for v in random.Random(11).sample(range(-2000000, 600000), 1000)]
    native = os.environ.get("AD_NATIVE", str(pathlib.Path(__file__).resolve().parents[1] / "build" / "ad-inverse"))
    answers = native_answers(native, values)
    for count in millions:
        lines = count * 1000000
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "values.txt")
            block = "".join(v + "\n" for v in values).encode()
            with open(path, "wb") as file:
                for _ in range(lines // len(values)):
                    file.write(block)
            browser = Browser(engine, system=False)
            try:
                round_trip_file(browser, page, path, count, values, answers)
            finally:
                browser.quit()


def round_trip_file(browser, page, path, count, values, answers):
    lines = count * 1000000
    open_page(browser, page)
    started = time.monotonic()
    browser.open_file(path)
    time.sleep(0.2)
    browser.wait_for(DONE, "the file", timeout=1800)
    answered = time.monotonic() - started
    said = browser.text_of("status")
    print("  %d,000,000 lines: answered in %.1f s; the page says: %s" % (count, answered, said))
    if browser.script("return document.getElementById('download').disabled"):
        print("    下载 CSV is disabled")
        return
    started = time.monotonic()
    try:
        name, saved = browser.saved_file(timeout=1800)
    except TimeoutError as failure:
        print("    nothing saved: %s; the page says: %s" % (str(failure)[:200], browser.text_of("status")))
        return
    expected = "\ufeff" + "".join(f'"{v}",{a}\r\n' for v, a in zip(values, answers))
    whole = saved == expected[:1].encode() + (expected[1:].encode() * (lines // len(values)))
    print("    saved %s (%.0f MB) in %.1f s: %s" % (name, len(saved) / 1e6, time.monotonic() - started,
                                                   "whole" if whole else "NOT the answers"))


def native_answers(native, values):
    """The Linux program's answer to each value, as the page's column gives
    it: x, or the text without its indent."""
    output = subprocess.run([native], input="".join(v + "\n" for v in values).encode(), stdout=subprocess.PIPE,
                            check=True).stdout.decode()
    pieces = output.split("AD > ")[1:-1]
    return [p[6:-1] if p.startswith("  x = ") else p[2:-1] for p in pieces]


def webkit_long(page, runs):
    browser = Browser("webkit", system=False)
    try:
        text = long_lines(1000, 4)
        painted = []
        for _ in range(runs):
            open_page(browser, page)
            painted.append(timed_paste(browser, text)[1])
    finally:
        browser.quit()
    print("  WebKitGTK: 1,000 pasted lines of 300 to 900 digits, to the next frame: " + summary(painted))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--only", nargs="*", default=None,
                        choices=["first-prompt", "paste-1m", "ten-pastes", "file-10m", "odd-files", "table-1m",
                                 "table-file-10m", "webkit-long", "round-trip"])
    parser.add_argument("--millions", type=int, nargs="*", default=[10, 20],
                        help="round-trip: the files' sizes, in millions of lines")
    parser.add_argument("--engine", default="chromium", choices=["chromium", "firefox", "webkit"])
    args = parser.parse_args()
    page = pathlib.Path(args.page).resolve()
    chosen = lambda name: args.only is None or name in args.only  # noqa: E731
    raw = page.read_bytes()
    print("page: %s" % page.name)
    print("  size: %d bytes (%.1f KB); gzip -9: %d bytes" % (len(raw), len(raw) / 1000,
                                                            len(gzip.compress(raw, 9, mtime=0))))
    browser = Browser(args.engine, system=False)
    try:
        if chosen("first-prompt") and args.engine == "chromium":
            browser.driver.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument",
                                                  {"source": FIRST_PROMPT_OBSERVER})
            first = []
            for _ in range(args.runs):
                open_page(browser, page)
                first.append(browser.script("return window.adFirstPrompt"))
            print("  first prompt, from the start of the navigation: " + summary(first))
        if chosen("paste-1m"):
            paste_1m(browser, page, args.runs)
        if chosen("ten-pastes"):
            ten_pastes(browser, page)
        if chosen("file-10m"):
            file_10m(browser, page)
        if chosen("odd-files"):
            odd_files(browser, page)
        if chosen("table-1m"):
            table_1m(browser, page, args.runs)
        if chosen("table-file-10m"):
            table_file_10m(browser, page)
    finally:
        browser.quit()
    if args.only and "round-trip" in args.only:
        round_trip(args.engine, page, args.millions)
    if chosen("webkit-long") and args.engine == "chromium":
        webkit_long(page, args.runs)


if __name__ == "__main__":
    main()
