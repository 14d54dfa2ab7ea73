"""The page, opened from disk in headless Chromium, against the Linux
program's bytes: what the page shows must be what the console writes, with
each line the user gave echoed after its prompt, as a terminal shows it.

    python3 tests/web/page_test.py <ad-inverse-web.html> <Linux ad-inverse>

Typed lines, a paste of 10,000 lines and one of a 1 MB line, Up and Down,
q and a new session by the keyboard alone, a 320-pixel-wide window, no
request beyond the page's own file (the browser's own log), and memory
running out inside the module: the report is shown, the session stops.
"""
import json
import pathlib
import random
import subprocess
import sys
import unittest

from browser import open_browser, paste, session_text, wait_for

PAGE = pathlib.Path(sys.argv[1]).resolve()
NATIVE = sys.argv[2]
PROMPT = "AD > "

# Lines a user can type (the transcripts' and the documented cases'):
# spaces in and around, ideographic spaces, words, signs, exponents.
TYPED = ["273740", "  300000", "169386", "100000", "0", "-1000000", "500000", "1e9", "inf", "-Infinity", "nan",
         "INF", "1e309", "-1e309", "1e-400", "9007199254740993", "499824.07623080997", "  12  ", ".", "1e",
         "1e+", "+", "1_000", "1,5", "1 000", "0x10", "quit", "1.", ".5", "-0", "", "\u3000273740\u3000",
         "\u3000169386\u3000", "abc", "-inf", "\U0001F600" "1"]


def console(lines):
    """The Linux program's standard output for these lines, piped."""
    text = "".join(line + "\n" for line in lines).encode()
    return subprocess.run([NATIVE], input=text, stdout=subprocess.PIPE, check=True).stdout.decode()


def as_shown(console_text, lines):
    """The console's text with each line echoed after the prompt it answers."""
    pieces = console_text.split(PROMPT)
    assert len(pieces) == len(lines) + 2, "one prompt per line, and the last"
    shown = pieces[0]
    for line, answer in zip(lines, pieces[1:]):
        shown += PROMPT + line + "\n" + answer
    return shown + PROMPT + pieces[-1]


def random_lines(count):
    """Seeded lines of every kind the number grammar meets."""
    rng = random.Random(20261217)
    lines = []
    for _ in range(count):
        r = rng.random()
        if r < 0.5:
            lines.append(f"{rng.random() * 2600000 - 2000000:.{rng.randrange(7)}f}")
        elif r < 0.8:
            lines.append(f"{(rng.random() - 0.5) * 10 ** rng.randrange(-20, 20):.17g}")
        elif r < 0.9:
            lines.append(f"{rng.randrange(100000)}e{rng.randrange(-20, 20)}")
        else:
            lines.append(rng.choice(["abc", " 1 000", "", "\u3000205895.1\u3000", "-", "1e"]))
    return lines


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = open_browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def open(self):
        self.browser.get(PAGE.as_uri())
        return wait_for(self.browser)

    def test_typed_lines_show_the_consoles_bytes(self):
        line = self.open()
        for text in TYPED:
            line.send_keys(text + "\n")
        self.assertEqual(session_text(self.browser), as_shown(console(TYPED), TYPED))

    def test_a_paste_of_10000_lines_answers_each(self):
        line = self.open()
        lines = random_lines(10000)
        paste(self.browser, "".join(text + "\n" for text in lines))
        shown = session_text(self.browser)
        self.assertEqual(shown.count("\n" + PROMPT), 10001)
        self.assertEqual(shown, as_shown(console(lines), lines))
        self.assertEqual(line.get_attribute("value"), "")

    def test_a_paste_keeps_a_line_not_yet_ended_for_enter(self):
        line = self.open()
        line.send_keys("27")
        paste(self.browser, "3740\n300000\n1699")
        self.assertEqual(line.get_attribute("value"), "1699")
        line.send_keys("86\n")
        lines = ["273740", "300000", "169986"]
        self.assertEqual(session_text(self.browser), as_shown(console(lines), lines))

    def test_a_paste_of_a_1_mb_line(self):
        self.open()
        lines = ["0." + "0" * (1 << 20) + "1", "1" * (1 << 20), "273740"]
        paste(self.browser, "".join(text + "\n" for text in lines))
        self.assertEqual(session_text(self.browser), as_shown(console(lines), lines))

    def test_up_and_down_recall_earlier_lines(self):
        line = self.open()
        line.send_keys("273740\n")
        line.send_keys("300000\n")
        recalled = []
        for key in ["\ue013", "\ue013", "\ue013", "\ue015", "\ue015"]:  # Up, Up, Up, Down, Down
            line.send_keys(key)
            recalled.append(line.get_attribute("value"))
        self.assertEqual(recalled, ["300000", "273740", "273740", "300000", ""])
        line.send_keys("\ue013\n")  # Up, then Enter: the last line again
        lines = ["273740", "300000", "300000"]
        self.assertEqual(session_text(self.browser), as_shown(console(lines), lines))

    def test_q_ends_the_session_and_the_keyboard_starts_another(self):
        line = self.open()
        line.send_keys("273740\n")
        line.send_keys(" q \n")
        self.assertEqual(session_text(self.browser), as_shown(console(["273740"]), ["273740"])[:-len(PROMPT)] +
                         PROMPT + " q \n")
        self.assertFalse(line.is_enabled())
        self.assertTrue(self.browser.find_element("id", "ended").is_displayed())
        focused = self.browser.switch_to.active_element
        self.assertEqual(focused.get_attribute("id"), "again")
        focused.send_keys("\n")  # Enter on the focused button
        line = wait_for(self.browser)
        self.assertEqual(session_text(self.browser), console([]))
        line.send_keys("300000\n")
        self.assertEqual(session_text(self.browser), as_shown(console(["300000"]), ["300000"]))

    def test_readable_320_pixels_wide(self):
        self.browser.set_window_size(320, 640)
        try:
            self.open()
            width = self.browser.execute_script("return document.documentElement.scrollWidth")
            inner = self.browser.execute_script("return window.innerWidth")
            self.assertLessEqual(width, inner)
        finally:
            self.browser.set_window_size(1024, 768)

    def test_no_request_beyond_the_pages_own_file(self):
        self.browser.get_log("performance")  # what came before
        line = self.open()
        line.send_keys("273740\n")
        requests = []
        for entry in self.browser.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.append(message["params"]["request"]["url"])
        self.assertEqual(requests, [PAGE.as_uri()])
        errors = [entry for entry in self.browser.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def test_memory_running_out_in_the_module_shows_the_report_and_stops(self):
        line = self.open()
        line.send_keys("273740\n")
        before = session_text(self.browser)
        # More than the module's memory may grow to (64 MiB).
        paste(self.browser, "300000\n" * (10 << 20))
        report = self.browser.find_element("id", "report")
        self.assertTrue(report.is_displayed())
        lines = report.get_attribute("textContent").split("\n")
        self.assertEqual(lines[0], "")
        self.assertRegex(lines[1], r"^thread 'main' \(0\) stopped at src/main/[a-z_/]+\.cpp:[0-9]+:[0-9]+:$")
        self.assertEqual(lines[2:], ["unexpected failure: std::bad_alloc", ""])
        self.assertEqual(session_text(self.browser), before)  # no answer after the failure
        self.assertFalse(line.is_enabled())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
