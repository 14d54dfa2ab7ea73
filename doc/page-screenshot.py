"""The pictures of the page in the README: the page opened from disk in
headless Chromium, 480 pixels wide, three values typed (doc/page.png), or a
de-DE table opened (doc/page-table.png).

    /usr/bin/python3 doc/page-screenshot.py build-wasm32-wasi/ad-inverse-web.html doc/page.png
    /usr/bin/python3 doc/page-screenshot.py build-wasm32-wasi/ad-inverse-web.html doc/page-table.png table

Chinese needs a font that has it (Debian: fonts-wqy-microhei).
"""
import os
import pathlib
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402


TABLE = ("\ufeffDatum;Probe;AD;Notiz\r\n01.12.2026;A;300.000,5;\r\n02.12.2026;B;273.740;Wiederholung\r\n"
         "03.12.2026;C;169.386;\r\n04.12.2026;D;600.000;zu hoch\r\n05.12.2026;E;q;\r\n")


def open_table(browser):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "Messwerte.csv")
        pathlib.Path(path).write_text(TABLE, encoding="utf-8")
        browser.open_file(path)
        time.sleep(0.2)
        browser.wait_until_answered()


def main():
    page, picture = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2]
    browser = Browser("chromium")
    window = browser.driver.driver
    try:
        window.set_window_size(480, 900)
        browser.open(page)
        if len(sys.argv) > 3 and sys.argv[3] == "table":
            open_table(browser)
        else:
            for value in ("300000", "12abc", "600000"):
                browser.type_line(value)
            browser.type_text("273740")
        browser.script("document.getElementById('session').style.maxHeight = 'none'")
        height = browser.script("return document.documentElement.scrollHeight")
        window.set_window_size(480, height + 140)  # the window's frame, beside the page
        width = browser.script("return document.documentElement.clientWidth")
        window.set_window_size(480 + 480 - width, height + 140)
        window.save_screenshot(picture)
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
