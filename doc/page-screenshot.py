"""The picture of the page in the README (doc/page.png): the page opened
from disk in headless Chromium, 480 pixels wide, three values typed.

    /usr/bin/python3 doc/page-screenshot.py build-wasm32-wasi/ad-inverse-web.html doc/page.png

Chinese needs a font that has it (Debian: fonts-wqy-microhei).
"""
import os
import pathlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser  # noqa: E402


def main():
    page, picture = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2]
    browser = Browser("chromium")
    window = browser.driver.driver
    try:
        window.set_window_size(480, 900)
        browser.open(page)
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
