"""The page's size, speed and memory, in headless Chromium (run through
`python3 bench/bench.py page`, with a Python that has Selenium):

    /usr/bin/python3 bench/page_bench.py <ad-inverse-web.html> [--runs 11]

  - size: the file's bytes, and gzip -9's (what a server would send);
  - first prompt: from the start of the navigation (the page opened from
    disk) to the first prompt shown, as the page's own clock
    (performance.now) has it, taken by an observer of the session that is
    put in before the page's script runs;
  - 10,000 pasted lines: from the paste event to the last answer shown, and
    on to the next frame (the browser has laid the session out);
  - the module's memory (its linear memory, which only grows) after start-up,
    after the 10,000 lines and after a 1 MB line.
Each time is the median and range of the runs, each run a fresh load.
"""
import argparse
import gzip
import os
import pathlib
import random
import statistics
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import open_browser, wait_for  # noqa: E402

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

PASTE_AND_TIME = """
const [text, done] = arguments;
const line = document.getElementById("line");
const data = new DataTransfer();
data.setData("text/plain", text);
const started = performance.now();
line.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, bubbles: true, cancelable: true}));
const answered = performance.now();
requestAnimationFrame(() => setTimeout(() => done([answered - started, performance.now() - started])));
"""


def summary(values, unit="ms"):
    return "median %.1f %s (range %.1f to %.1f, %d runs)" % (
        statistics.median(values), unit, min(values), max(values), len(values))


def lines_10000():
    rng = random.Random(20261217)
    return "".join(f"{rng.random() * 2600000 - 2000000:.{rng.randrange(7)}f}\n" for _ in range(10000))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("page")
    parser.add_argument("--runs", type=int, default=11)
    args = parser.parse_args()
    page = pathlib.Path(args.page).resolve()
    raw = page.read_bytes()
    print("page: %s" % page.name)
    print("  size: %d bytes (%.1f KB); gzip -9: %d bytes (%.1f KB)" % (
        len(raw), len(raw) / 1000, len(gzip.compress(raw, 9, mtime=0)), len(gzip.compress(raw, 9, mtime=0)) / 1000))

    browser = open_browser()
    try:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_PROMPT_OBSERVER})
        text = lines_10000()
        first, answered, painted, memory = [], [], [], {}
        for _ in range(args.runs):
            browser.get("about:blank")
            browser.get(page.as_uri())
            wait_for(browser)
            first.append(browser.execute_script("return window.adFirstPrompt"))
            memory.setdefault("after start-up", browser.execute_script("return program.memory.buffer.byteLength"))
            taken, shown = browser.execute_async_script(PASTE_AND_TIME, text)
            answered.append(taken)
            painted.append(shown)
            memory.setdefault("after 10,000 lines", browser.execute_script("return program.memory.buffer.byteLength"))
        browser.execute_async_script(PASTE_AND_TIME, "1" * (1 << 20) + "\n")
        memory["after a 1 MB line"] = browser.execute_script("return program.memory.buffer.byteLength")
    finally:
        browser.quit()
    print("  first prompt, from the start of the navigation: " + summary(first))
    print("  10,000 pasted lines, answered: " + summary(answered))
    print("  10,000 pasted lines, answered and laid out (next frame): " + summary(painted))
    print("  module memory: " + "; ".join("%s %.2f MiB" % (k, v / 1048576) for k, v in memory.items()))


if __name__ == "__main__":
    main()
