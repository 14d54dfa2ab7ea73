"""The page, opened from disk in a browser, against the Linux program's
bytes: what the page shows must be what the console writes, with each line
the user gave echoed after its prompt, as a terminal shows it; the answers it
copies and saves must be the console's, row for row.

    python3 tests/web/page_test.py <ad-inverse-web.html> <Linux ad-inverse> [chromium|firefox|webkit]

Typed lines, pastes (10,000 lines, 1,000,000 lines, a 1 MB line, around a
selection), a file with a byte-order mark and CR LF, the answers copied and
saved as CSV, Up and Down, the form's submit and an input method's Enter in
both browsers' orders, q and a new session by the keyboard alone, a
320-pixel-wide window, and memory running out inside the module: one report,
and the session stops.
"""
import json
import os
import pathlib
import random
import re
import subprocess
import sys
import tempfile
import time
import unittest

from browser import Browser

PAGE = pathlib.Path(sys.argv[1]).resolve()
NATIVE = sys.argv[2]
ENGINE = sys.argv[3] if len(sys.argv) > 3 else "chromium"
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


def answers(lines):
    """The console's answer to each line, as the column gives it: the x
    after "x = ", or the text without its indent."""
    pieces = console(lines).split(PROMPT)[1:-1]
    assert len(pieces) == len(lines)
    return [piece[6:-1] if piece.startswith("  x = ") else piece[2:-1] for piece in pieces]


def csv_of(lines, column):
    quoted = ('"' + line.replace('"', '""') + '"' for line in lines)
    return "\ufeff" + "".join(f"{value},{answer}\r\n" for value, answer in zip(quoted, column))


def random_lines(count, seed=20261217):
    """Seeded lines of every kind the number grammar meets."""
    rng = random.Random(seed)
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
            lines.append(rng.choice(["abc", " 1 000", "", "\u3000205895.1\u3000", "-", "1e", "\"1,5\"", "AD"]))
    return lines


def de_de(value):
    """A value as a de-DE sheet writes it: points between groups of three, a
    decimal comma."""
    whole, _, decimals = f"{value:.3f}".rstrip("0").rstrip(".").partition(".")
    sign = "-" if whole.startswith("-") else ""
    digits = whole.lstrip("-")
    groups = []
    while len(digits) > 3:
        groups.insert(0, digits[-3:])
        digits = digits[:-3]
    groups.insert(0, digits)
    return sign + ".".join(groups) + ("," + decimals if decimals else "")


def table_rows(count, seed):
    """Rows of a sheet (date, sample, AD, note): the AD values as the grammar
    writes them, with a q, an empty cell and a row cut short among them."""
    rng = random.Random(seed)
    rows = []
    for index in range(count):
        value = round(rng.uniform(-100000, 600000), rng.randrange(4))
        rows.append([f"2026-12-{index % 28 + 1:02d}", f"S{index}", repr(value), rng.choice(["", "ok", "a;b", "x"])])
    rows[3][2] = "q"
    rows[5][2] = ""
    rows[7] = rows[7][:2]
    return rows


def x_answers(values, decimal_comma):
    """The Linux program's answers to the values (the grammar's), as a
    table's x column gives them."""
    column = answers(values)
    return [a.replace(".", ",") if decimal_comma and a[0] in "-0123456789i" else a for a in column]


# A browser that keeps at most `limit` bytes of the Blobs made of bytes: a
# later one, and any Blob made of it, cannot be read (NotReadableError), as
# in Chromium once its Blob storage is full.
KEEPING_ONLY = """
const limit = arguments[0];
const Kept = Blob;
let used = 0;
const unreadable = () => Promise.reject(new DOMException("the browser could not keep this Blob", "NotReadableError"));
const lost = blob => Object.assign(blob, {lost: true, arrayBuffer: unreadable, text: unreadable,
  slice: (...range) => lost(Kept.prototype.slice.apply(blob, range)),
  stream: () => new ReadableStream({pull: controller => controller.error(new DOMException("lost", "NotReadableError"))})});
window.Blob = function (parts = [], options = undefined) {
  const blob = new Kept(parts, options);
  const bytes = parts.reduce((sum, part) => sum + (ArrayBuffer.isView(part) ? part.byteLength : 0), 0);
  used += bytes;
  return (bytes > 0 && used > limit) || parts.some(part => part && part.lost) ? lost(blob) : blob;
};
window.Blob.prototype = Kept.prototype;
"""


class Page(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.browser = Browser(ENGINE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def open(self):
        return self.browser.open(PAGE)

    def assert_copied_and_saved(self, lines):
        """The answers copied are the console's, one line each, and so are
        the CSV's rows."""
        column = answers(lines)
        copied = self.browser.copied_answers()
        self.assertEqual(copied.count("\n"), len(lines))
        self.assertEqual(copied.split("\n")[:-1], column)
        self.assertEqual(self.browser.text_of("status"), "答案已复制，每行对应一个输入行。")
        name, saved = self.browser.saved_file()
        self.assertEqual(saved.decode("utf-8"), csv_of(lines, column))
        self.assertEqual(self.browser.text_of("status"), f"已交给浏览器下载：{name}（{len(lines)} 行答案）。")

    def test_typed_lines_show_the_consoles_bytes(self):
        self.open()
        for text in TYPED:
            self.browser.type_line(text)
        self.assertEqual(self.browser.session_text(), as_shown(console(TYPED), TYPED))
        self.assert_copied_and_saved(TYPED)

    def test_a_pasted_column_copied_back_and_saved(self):
        self.open()
        lines = random_lines(10000)
        self.browser.paste("".join(text + "\r\n" for text in lines))  # as a spreadsheet copies a column
        self.assert_copied_and_saved(lines)
        shown = self.browser.session_text()
        whole = as_shown(console(lines), lines)
        head, _, tail = shown.partition("…（中间从略：共应答 10000 行")
        self.assertTrue(whole.startswith(head) and len(head) > 1000, "the first lines as the console's")
        tail = tail[tail.index("\n") + 1:]
        self.assertTrue(whole.endswith(tail) and len(tail) > 1000, "the last lines as the console's")
        self.assertEqual(self.browser.value(), "")

    def test_a_paste_joins_the_text_around_the_caret(self):
        self.open()
        self.browser.type_text("27 | 86")
        self.browser.select(2, 5)  # " | "
        self.browser.paste("3740\n300000\n1699")
        self.browser.wait_until_answered()
        self.assertEqual(self.browser.value(), "169986")
        self.assertEqual(self.browser.caret(), (4, 4), "after the pasted text")
        self.browser.type_line("")
        lines = ["273740", "300000", "169986"]
        self.assertEqual(self.browser.session_text(), as_shown(console(lines), lines))

    def test_a_paste_of_a_1_mb_line(self):
        self.open()
        lines = ["0." + "0" * (1 << 20) + "1", "1" * (1 << 20), "273740"]
        self.browser.paste("".join(text + "\n" for text in lines))
        self.assertEqual(self.browser.copied_answers().split("\n")[:-1], answers(lines))
        self.assertLess(len(self.browser.session_text()), 64 * 1024, "the session shows an excerpt")

    def test_a_file_with_a_byte_order_mark_and_cr_lf(self):
        self.open()
        lines = random_lines(3000, seed=7) + ["q", "300000"]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "values.csv")
            with open(path, "wb") as file:
                file.write(b"\xef\xbb\xbf" + "\r\n".join(lines).encode())  # no last line feed
            self.browser.open_file(path)
            self.browser.wait_until_answered()
        # A file is data: its q is a line that is not a number, and the lines
        # after it are answered; the session goes on.
        column = answers(lines[:lines.index("q")]) + ["无效输入，请输入数字"] + answers(["300000"])
        self.assertEqual(self.browser.copied_answers().split("\n")[:-1], column)
        self.assertEqual(self.browser.saved_csv(), csv_of(lines, column))
        self.assertTrue(self.browser.line_enabled())

    def test_a_file_answered_to_its_last_line(self):
        self.open()
        lines = ["300000", "  273740", "abc", "600000"]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "values.txt")
            pathlib.Path(path).write_bytes("\n".join(lines).encode())
            self.browser.open_file(path)
            self.browser.wait_until_answered()
        self.assert_copied_and_saved(lines)

    def test_a_paste_of_a_million_lines(self):
        self.open()
        lines = random_lines(1000000, seed=3)
        self.browser.paste("".join(text + "\n" for text in lines))
        column = answers(lines)
        self.assertEqual(self.browser.copied_answers(), "".join(answer + "\n" for answer in column))
        self.assertLess(self.browser.module_memory(), 16 << 20)
        # The session goes on: a typed line is answered after it.
        self.browser.type_line("300000")
        self.assertTrue(self.browser.session_text().endswith("300000\n  x = 11.464527\n" + PROMPT))

    def test_answers_the_browser_cannot_keep_are_never_offered(self):
        """A browser keeps only so much in Blobs (Chromium about half a
        gigabyte): one that keeps 8 MiB here, its later Blobs unreadable as
        Chromium's are. The page says so while the paste is answered, the
        buttons give nothing, and its advice is a size the browser kept."""
        self.open()
        self.browser.script(KEEPING_ONLY, 8 << 20)
        lines = random_lines(400000, seed=5)
        self.browser.paste("".join(text + "\n" for text in lines), answered=False)
        self.browser.wait_for("return document.getElementById('status').textContent.includes('答案太多')",
                              "the page did not say, while answering, that the answers are lost")
        self.browser.wait_until_answered()
        status = self.browser.text_of("status")
        self.assertTrue(status.startswith("粘贴：已应答 400000 行。但浏览器只保存得下约 "), status)
        within = int(status.split("约 ")[1].split(" ")[0])
        bytes_per_line = len(csv_of(lines, answers(lines)).encode()) / len(lines) + 11
        self.assertTrue(0 < within * bytes_per_line <= 8 << 20, status)
        self.assertIn(f"请把文件分成每份不超过 {within} 行", status)
        for button in ("copy", "download"):
            self.assertTrue(self.browser.script(f"return document.getElementById('{button}').disabled"))
        self.assertIn("答案太多，无法复制或下载", self.browser.session_text())

    def test_up_and_down_recall_earlier_lines_and_keep_the_draft(self):
        self.open()
        self.browser.type_line("273740")
        self.browser.type_line("300000")
        self.browser.type_text("1699")
        recalled = []
        for key in ["up", "up", "up", "down", "down"]:
            self.browser.press(key)
            recalled.append(self.browser.value())
        self.assertEqual(recalled, ["300000", "273740", "273740", "300000", "1699"])
        self.browser.press("up")
        self.browser.type_line("")  # Enter: the last line again
        lines = ["273740", "300000", "300000"]
        self.assertEqual(self.browser.session_text(), as_shown(console(lines), lines))

    def test_submit_without_enter_answers_once(self):
        self.open()
        self.browser.type_text("273740")
        self.browser.submit()  # a phone keyboard's Go or Send
        self.browser.type_line("300000")  # Enter: once, not again by the form
        lines = ["273740", "300000"]
        self.assertEqual(self.browser.session_text(), as_shown(console(lines), lines))

    def test_an_input_methods_keys_are_its_own(self):
        self.open()
        self.browser.type_line("273740")
        self.browser.type_text("30")
        before = self.browser.session_text()
        for order in ("chromium", "webkit"):
            self.browser.composition_enter(order)
            self.assertEqual(self.browser.session_text(), before, order + "'s order: the Enter commits, no more")
            self.assertEqual(self.browser.value(), "30")
        self.browser.composition_arrow("up")
        self.assertEqual(self.browser.value(), "30", "an arrow during a composition")

    def test_q_ends_the_session_and_the_keyboard_starts_another(self):
        self.open()
        self.browser.type_line("273740")
        self.browser.type_line(" q ")
        self.assertEqual(self.browser.session_text(),
                         as_shown(console(["273740"]), ["273740"])[:-len(PROMPT)] + PROMPT + " q \n")
        self.assertFalse(self.browser.line_enabled())
        self.assertEqual(self.browser.focused_id(), "again")
        self.browser.press_enter_on_focused()
        self.browser.wait_for_session()
        self.assertEqual(self.browser.session_text(), console([]))
        self.browser.press("up")
        self.assertEqual(self.browser.value(), "", "history belongs to its session")
        self.browser.type_line("300000")
        self.assertEqual(self.browser.session_text(), as_shown(console(["300000"]), ["300000"]))
        # Up twice after a line typed in the new session: that line, and
        # nothing older (the old session's lines are not its history).
        self.browser.press("up")
        self.assertEqual(self.browser.value(), "300000")
        self.browser.press("up")
        self.assertEqual(self.browser.value(), "300000", "history belongs to its session")

    def test_readable_320_pixels_wide_with_16_pixel_input(self):
        self.browser.set_width(320)
        try:
            self.open()
            self.assertLessEqual(self.browser.script("return document.documentElement.scrollWidth"),
                                 self.browser.script("return window.innerWidth"))
            self.assertGreaterEqual(self.browser.script(
                "return parseFloat(getComputedStyle(document.getElementById('line')).fontSize)"), 16)
        finally:
            self.browser.set_width(1024)

    def test_the_focus_ring_stands_out_in_both_schemes(self):
        if ENGINE != "chromium":
            self.skipTest("the colour scheme is emulated through Chromium's DevTools protocol")

        def luminance(css):
            channels = [int(c) / 255 for c in css[css.index("(") + 1:css.index(")")].split(",")[:3]]
            linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in channels]
            return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]

        for scheme in ("light", "dark"):
            self.browser.driver.driver.execute_cdp_cmd(
                "Emulation.setEmulatedMedia", {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            self.open()
            self.browser.type_text("1")  # focused from the keyboard: its ring shows
            ring, background = self.browser.script(
                "return [getComputedStyle(document.activeElement).outlineColor,"
                " getComputedStyle(document.body).backgroundColor]")
            lighter, darker = sorted((luminance(ring), luminance(background)), reverse=True)
            self.assertGreaterEqual((lighter + 0.05) / (darker + 0.05), 3, f"{scheme}: {ring} on {background}")
        self.browser.driver.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})

    def test_no_request_beyond_the_pages_own_file(self):
        if ENGINE != "chromium":
            self.skipTest("requests are read from Chromium's performance log")
        chromium = self.browser.driver.driver
        chromium.get_log("performance")  # what came before
        self.open()
        self.browser.type_line("273740")
        self.browser.paste("300000\n600000\n")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "values.txt")
            pathlib.Path(path).write_text("250000\n")
            self.browser.open_file(path)
            self.browser.wait_until_answered()
        self.browser.copied_answers()
        self.browser.saved_csv()
        requests = []
        for entry in chromium.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                requests.append(message["params"]["request"]["url"])
        self.assertEqual(requests, [PAGE.as_uri()])
        errors = [entry for entry in chromium.get_log("browser") if entry["level"] == "SEVERE"]
        self.assertEqual(errors, [])

    def test_a_paste_without_a_line_end_goes_in_at_the_caret(self):
        self.open()
        self.browser.type_text("27")
        self.browser.paste("3740\n300000\n1699")
        self.browser.script("document.getElementById('line').setSelectionRange(4, 4)")
        self.browser.paste("86", answered=False)  # the browser's own paste, at the caret
        self.assertEqual(self.browser.value(), "169986")
        self.browser.type_line("")
        lines = ["273740", "300000", "169986"]
        self.assertEqual(self.browser.session_text(), as_shown(console(lines), lines))

    def test_a_de_de_semicolon_table_opened(self):
        """A table as a de-DE sheet saves it (semicolons, grouped numbers with
        decimal commas, a quoted cell, CR LF, a byte-order mark): its AD
        column found by its name, answered in its form, given back whole
        with the x column in its decimal mark; a q and a cut row answered
        as invalid, and the rows after them answered."""
        self.open()
        rows = table_rows(300, seed=11)
        written = []
        for row in rows:
            cells = list(row)
            if len(cells) > 2 and cells[2] not in ("q", ""):
                cells[2] = de_de(float(cells[2]))
            written.append(";".join(f'"{c}"' if ";" in c else c for c in cells))
        text = "\ufeffDatum;Probe;AD;Notiz\r\n" + "".join(line + "\r\n" for line in written)
        values = [row[2] if len(row) > 2 else "" for row in rows]
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "Messwerte.csv")
            with open(path, "wb") as file:
                file.write(text.encode())
            self.browser.open_file(path)
            time.sleep(0.2)
            self.browser.wait_until_answered()
        found = self.browser.text_of("table-found")
        self.assertIn("分号分隔", found)
        self.assertIn("“AD”", found)
        self.assertIn("1.234.567,5", found)
        column = x_answers(["" if v == "q" else v for v in values], True)  # a table's q is data: not a number
        invalid = sum(1 for a in column if a == "无效输入，请输入数字")
        none = sum(1 for a in column if a.startswith("无解"))
        self.assertEqual(self.browser.text_of("status"), f"Messwerte.csv：表格共 {len(rows)} 行，已应答 "
                         f"{len(rows) - invalid - none} 行，无效输入 {invalid} 行，无解 {none} 行。")
        self.assertEqual(self.browser.copied_answers(), "x\n" + "".join(a + "\n" for a in column))
        back = ["Datum;Probe;AD;x;Notiz"]
        for line, row, answer in zip(written, rows, column):
            cells = line.split(";", 3) if len(row) > 2 else line.split(";") + [""]
            back.append(";".join(cells[:3] + [answer] + cells[3:]))
        self.assertEqual(self.browser.saved_csv(), "\ufeff" + "".join(line + "\r\n" for line in back))
        self.assertTrue(self.browser.line_enabled(), "a table's q ends nothing")

    def test_a_pasted_tab_separated_table_and_another_column(self):
        """A table copied from a sheet (tabs, numbers grouped by commas): its
        AD column found as the column of numbers; then the user chooses the
        other column of numbers, and it is answered again."""
        self.open()
        rows = [["A", f"{v:,.1f}", f"{w}"] for v, w in ((300000.5, 273740), (1234567, 169386), (-5, 600000))]
        self.browser.paste("样品\t读数\t备用\r\n" + "".join("\t".join(r) + "\r\n" for r in rows))
        self.assertIn("制表符分隔", self.browser.text_of("table-found"))
        first = x_answers([r[1].replace(",", "") for r in rows], False)
        self.assertEqual(self.browser.copied_answers(), "x\n" + "".join(a + "\n" for a in first))
        self.browser.choose("ad-column", "2")
        self.browser.script("document.getElementById('answer-table').focus()")
        self.browser.press_enter_on_focused()
        time.sleep(0.2)
        self.browser.wait_until_answered()
        second = x_answers([r[2] for r in rows], False)
        self.assertEqual(self.browser.copied_answers(), "x\n" + "".join(a + "\n" for a in second))

    def test_a_column_whose_form_is_unsettled_waits_for_a_choice(self):
        """300.000 and 273.740 alone: three hundred, or three hundred
        thousand. Nothing is answered until the user chooses."""
        self.open()
        self.browser.paste("AD\n300.000\n273.740\n", answered=False)
        self.browser.wait_for("return !document.getElementById('table').hidden", "no table panel")
        self.assertIn("无法从表格确定", self.browser.text_of("table-found"))
        self.assertIn("“300.000”", self.browser.text_of("table-found"))
        time.sleep(0.3)
        self.assertTrue(self.browser.script("return adInverse.busy"), "waiting for the choice")
        self.assertTrue(self.browser.script("return document.getElementById('copy').disabled"))
        self.browser.choose("number-form", "1,2")  # a decimal comma, points between groups
        self.browser.script("document.getElementById('answer-table').focus()")
        self.browser.press_enter_on_focused()
        self.browser.wait_until_answered()
        self.assertEqual(self.browser.copied_answers(), "x\n" + "".join(a + "\n" for a in x_answers(["300000", "273740"], True)))

    def test_the_excerpt_never_cuts_a_character(self):
        """Pastes whose output is from 1 to 20 KiB: what the page shows of
        each is whole characters, where it leaves lines out and where not."""
        self.open()
        for count in (1, 30, 200, 240, 260, 300, 400, 480, 560, 620):
            self.browser.paste("abc\n" * count)
        self.assertNotIn("\ufffd", self.browser.session_text())

    def test_q_in_a_paste_is_data(self):
        self.open()
        self.browser.paste("q\n273740\n Q \n")
        self.assertEqual(self.browser.copied_answers(), "无效输入，请输入数字\n10.000000\n无效输入，请输入数字\n")
        self.assertTrue(self.browser.line_enabled())

    def test_a_dropped_file_a_paste_and_a_typed_line_during_it(self):
        """A file dropped on the page is answered; a paste made meanwhile
        waits its turn, and says so; a line typed meanwhile is answered at
        once; the buttons then give the last run's answers."""
        self.open()
        self.browser.script("""
            const text = "273740\\n".repeat(2000000);
            const data = new DataTransfer();
            data.items.add(new File([text], "drop.txt", {type: "text/plain"}));
            document.dispatchEvent(new DragEvent("drop", {dataTransfer: data, bubbles: true, cancelable: true}));""")
        self.browser.paste("300000\n", answered=False)
        self.assertIn("排队中", self.browser.text_of("status"))
        self.assertTrue(self.browser.script("return adInverse.busy"))
        self.browser.type_line("169386")
        self.assertIn("169386\n  x = 64.036951\nAD > ", self.browser.session_text())
        # The progress moves on while the file is answered, and its status
        # counts lines.
        seen = self.browser.wait_for("""
            const bar = document.getElementById("progress");
            window.adProgressSeen = window.adProgressSeen || [];
            if (!bar.hidden) window.adProgressSeen.push([bar.value, bar.max, document.getElementById("status").textContent]);
            return !adInverse.busy && {seen: window.adProgressSeen};""", "the file was not answered")["seen"]
        during_file = [value for value, end, _ in seen if end == 2000000 * 7]  # its end, the file's size
        self.assertGreaterEqual(len(during_file), 2, "the progress was seen while the file was answered")
        self.assertLess(during_file[0], max(during_file), "the progress moved on")
        self.assertTrue(any(re.fullmatch(r"正在应答：已应答 [1-9][0-9]* 行……另有 1 项排队中。", s[2]) for s in seen),
                        seen[-1])
        self.assertTrue(self.browser.script("return document.getElementById('progress').hidden"))
        self.browser.wait_until_answered()
        self.assertEqual(self.browser.copied_answers(), "11.464527\n")

    def test_memory_running_out_in_the_module_is_reported_once(self):
        self.open()
        self.browser.type_line("273740")
        before = self.browser.session_text()
        # Memory at its bound (16 MiB): the next allocation fails, as when
        # memory runs out.
        self.browser.script("const memory = adInverse.memory;"
                            "memory.grow(256 - memory.buffer.byteLength / 65536)")
        self.browser.script("document.getElementById('line').value = '3'.repeat(1 << 20)")
        self.browser.type_line("")
        report = self.browser.report_text()
        lines = report.split("\n")
        self.assertEqual(lines[0], "")
        self.assertRegex(lines[1], r"^thread 'main' \(0\) stopped at src/main/[a-z_/]+\.cpp:[0-9]+:[0-9]+:$")
        self.assertEqual(lines[2:], ["unexpected failure: std::bad_alloc", ""], "one report, nothing after it")
        self.assertTrue(self.browser.session_text().startswith(before))
        self.assertNotIn("x = ", self.browser.session_text()[len(before):], "no answer after the failure")
        self.assertFalse(self.browser.line_enabled())


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
