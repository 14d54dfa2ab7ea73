"""Tables that LibreOffice Calc makes, given to the page as a user gives
them, and what the page gives back read again by LibreOffice: the round trip
a user makes between a spreadsheet and the page.

    python3 tests/web/spreadsheet_test.py <ad-inverse-web.html> <Linux ad-inverse> [chromium|firefox|webkit]

A sheet (date, sample, AD, note; numbers grouped, a quoted note, a q and an
empty AD cell) is written as a document of LibreOffice's own, in an en-US and
a de-DE number form. Headless LibreOffice, with a profile of the test's own,
saves it as its users do: a CSV (commas, en-US), a CSV (semicolons, de-DE)
and tab-separated text as shown, which is also what copying its cells gives.
The CSVs are opened in the page, the text is pasted into it; the CSV saved
and the column copied (the real file and the system's clipboard) are then
opened by LibreOffice in the table's language. Every x cell must be a number
equal to the Linux program's x for that row's value (or the program's text
where it has no x), and every other cell what LibreOffice read from the
table as it made it.
"""
import pathlib
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree
from xml.sax.saxutils import escape

from browser import Browser

PAGE = pathlib.Path(sys.argv[1]).resolve()
NATIVE = sys.argv[2]
ENGINE = sys.argv[3] if len(sys.argv) > 3 else "chromium"
INVALID = "无效输入，请输入数字"

OFFICE = "urn:oasis:names:tc:opendocument:xmlns:office:1.0"
TABLE = "urn:oasis:names:tc:opendocument:xmlns:table:1.0"
TEXT = "urn:oasis:names:tc:opendocument:xmlns:text:1.0"

# LibreOffice's language numbers, and each form's CSV: the separator's
# character code, as its filter options give it.
LANGUAGES = {"en-US": ("en", "US", 1033), "de-DE": ("de", "DE", 1031)}
COMMA, SEMICOLON, TAB = 44, 59, 9


def sheet_rows(count, seed=55):
    """The sheet's rows under its header: text cells as strings, AD values as
    floats of at most three decimals (so that what the sheet shows is the
    value), one q and one empty AD cell."""
    rng = random.Random(seed)
    notes = ["", "ok", "a;b", "x, y", 'said "hi"', "两行\n备注", "\t"]
    rows = []
    for index in range(count):
        value = round(rng.uniform(-200000, 700000), rng.randrange(4))
        rows.append([f"12月{index % 28 + 1}日", f"S-{index:04d}", value, rng.choice(notes)])
    rows[4][2] = 300000.0
    rows[6][2] = "q"
    rows[9][2] = ""
    return rows


def document(rows, language):
    """The sheet as a flat OpenDocument spreadsheet, its AD cells in the
    language's grouped number form (up to three decimals)."""
    code, country, _ = LANGUAGES[language]

    def cell(value):
        if isinstance(value, float):
            return f'<table:table-cell table:style-name="ad" office:value-type="float" office:value="{value!r}"/>'
        if value == "":
            return "<table:table-cell/>"
        paragraphs = "".join(f"<text:p>{escape(line)}</text:p>" for line in value.split("\n"))
        return f'<table:table-cell office:value-type="string">{paragraphs}</table:table-cell>'

    body = "".join("<table:table-row>" + "".join(cell(v) for v in row) + "</table:table-row>"
                   for row in [["日期", "样品", "AD", "备注"]] + rows)
    return f'''<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="{OFFICE}" xmlns:table="{TABLE}" xmlns:text="{TEXT}"
 xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0"
 xmlns:number="urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0" office:version="1.2"
 office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:automatic-styles>
<number:number-style style:name="grouped" number:language="{code}" number:country="{country}">
<number:number number:decimal-places="3" number:min-decimal-places="0" number:min-integer-digits="1"
 number:grouping="true"/></number:number-style>
<style:style style:name="ad" style:family="table-cell" style:data-style-name="grouped"/>
</office:automatic-styles>
<office:body><office:spreadsheet><table:table table:name="AD">{body}</table:table></office:spreadsheet>
</office:body></office:document>
'''


class LibreOffice:
    """Headless LibreOffice with a profile of its own."""

    def __init__(self, folder):
        self.folder = pathlib.Path(folder)
        self.profile = (self.folder / "profile").as_uri()
        self.binary = shutil.which("soffice") or shutil.which("libreoffice")
        if not self.binary:
            raise FileNotFoundError("no soffice (Debian: libreoffice-calc-nogui)")

    def convert(self, paths, to, infilter=None):
        """Each file converted (`to`: --convert-to's argument), into a folder
        of its own; the new files' paths."""
        out = pathlib.Path(tempfile.mkdtemp(dir=self.folder))
        command = [self.binary, f"-env:UserInstallation={self.profile}", "--headless", "--norestore"]
        if infilter:
            command.append(f"--infilter={infilter}")
        command += ["--convert-to", to, "--outdir", str(out)] + [str(p) for p in paths]
        subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
        made = [out / (pathlib.Path(p).stem + "." + to.split(":")[0]) for p in paths]
        for path in made:
            if not path.exists():
                raise FileNotFoundError(f"LibreOffice did not make {path.name}")
        return made

    def save_as_text(self, fods, separator, language):
        """The sheet saved as a user saves it: UTF-8, quotes where needed,
        every cell as shown."""
        options = f"{separator},34,76,1,,{LANGUAGES[language][2]},false,true,true"
        return self.convert([fods], "csv:Text - txt - csv (StarCalc):" + options)[0].read_bytes()

    def read_text(self, paths, separator, language):
        """Each text file opened as a sheet in the language's form; its cells."""
        infilter = f"CSV:{separator},34,76,1,,{LANGUAGES[language][2]}"
        return [cells_of(path) for path in self.convert(paths, "fods", infilter)]


def cells_of(fods):
    """A sheet's cells, row by row: ("float", value), ("string", text), or
    None for an empty cell; rows without their empty cells at the end, and
    no empty rows at the end."""
    rows = []
    root = ElementTree.parse(fods).getroot()
    for row in root.iter(f"{{{TABLE}}}table-row"):
        cells = []
        for cell in row:
            if cell.tag not in (f"{{{TABLE}}}table-cell", f"{{{TABLE}}}covered-table-cell"):
                continue
            kind = cell.get(f"{{{OFFICE}}}value-type")
            if kind == "float":
                value = ("float", float(cell.get(f"{{{OFFICE}}}value")))
            elif kind == "string":
                value = ("string", "\n".join("".join(p.itertext()) for p in cell.iter(f"{{{TEXT}}}p")))
            else:
                value = None
            cells += [value] * int(cell.get(f"{{{TABLE}}}number-columns-repeated", "1"))
        while cells and cells[-1] is None:
            cells.pop()
        rows += [cells] * int(row.get(f"{{{TABLE}}}number-rows-repeated", "1"))
    while rows and not rows[-1]:
        rows.pop()
    return rows


def program_cells(values):
    """The Linux program's answer to each value, as a sheet should read it:
    its x as a number, or its text."""
    lines = [repr(v) if isinstance(v, float) else INVALID for v in values]
    asked = [line for line in lines if line != INVALID]
    output = subprocess.run([NATIVE], input="".join(a + "\n" for a in asked).encode(), stdout=subprocess.PIPE,
                            check=True).stdout.decode()
    pieces = iter(output.split("AD > ")[1:-1])
    cells = []
    for line in lines:
        answer = INVALID if line == INVALID else next(pieces)
        if answer.startswith("  x = "):
            cells.append(("float", float(answer[6:-1])))
        else:
            cells.append(("string", answer.strip()))
    return cells


class RoundTrip(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.mkdtemp(prefix="ad-sheet-")
        cls.office = LibreOffice(cls.folder)
        cls.rows = sheet_rows(300)
        cls.x = program_cells([row[2] for row in cls.rows])
        cls.browser = Browser(ENGINE)

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def made_by_libreoffice(self, language, separator):
        fods = pathlib.Path(self.folder, f"sheet-{language}.fods")
        fods.write_text(document(self.rows, language), encoding="utf-8")
        return self.office.save_as_text(fods, separator, language)

    def give(self, made, how, name):
        self.browser.open(PAGE)
        if how == "paste":
            self.browser.paste(made.decode("utf-8"))
            return
        path = pathlib.Path(self.folder, name)
        path.write_bytes(made)
        self.browser.open_file(str(path))
        self.browser.wait_until_answered()

    def assert_round_trip(self, language, separator, how):
        made = self.made_by_libreoffice(language, separator)
        # The sheet's own text must show what the page is to read: the
        # language's grouped numbers.
        self.assertIn("300.000" if language == "de-DE" else "300,000", made.decode("utf-8"))
        self.give(made, how, f"sheet-{language}.csv")
        self.assertIn("AD", self.browser.text_of("table"), "the panel names the AD column it took")

        saved = pathlib.Path(self.folder, f"saved-{language}-{how}.csv")
        saved.write_bytes(self.browser.saved_file()[1])
        copied = pathlib.Path(self.folder, f"copied-{language}-{how}.csv")
        copied.write_bytes(self.browser.copied_answers().encode("utf-8"))
        original = pathlib.Path(self.folder, f"original-{language}-{how}.csv")
        original.write_bytes(made)

        before, after = self.office.read_text([original, saved], separator, language)
        column, = self.office.read_text([copied], TAB, language)

        self.assertEqual(len(after), len(before))
        self.assertEqual(after[0], before[0][:3] + [("string", "x")] + before[0][3:])
        self.assertEqual(column[0], [("string", "x")])
        for index, (row_before, row_after, x) in enumerate(zip(before[1:], after[1:], self.x)):
            with self.subTest(row=index + 1, value=self.rows[index][2]):
                row_before = row_before + [None] * (4 - len(row_before))
                row_after = row_after + [None] * (5 - len(row_after))
                self.assertEqual(row_after[3], x, "the x cell")
                self.assertEqual(row_after[:3] + row_after[4:], row_before, "the other cells")
                self.assertEqual(column[index + 1], [x], "the copied x")

    def test_an_en_us_csv_opened(self):
        self.assert_round_trip("en-US", COMMA, "file")

    def test_a_de_de_csv_opened(self):
        self.assert_round_trip("de-DE", SEMICOLON, "file")

    def test_de_de_cells_pasted(self):
        self.assert_round_trip("de-DE", TAB, "paste")

    def test_en_us_cells_pasted(self):
        self.assert_round_trip("en-US", TAB, "paste")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
