"""The picture of the page in the README (doc/page.png): the page opened
from disk in headless Chromium, 480 pixels wide, three values typed.

    /usr/bin/python3 doc/page-screenshot.py build-wasm32-wasi/ad-inverse-web.html doc/page.png

Chinese needs a font that has it (Debian: fonts-wqy-microhei).
"""
import os
import pathlib
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import open_browser, wait_for  # noqa: E402


def main():
    page, picture = pathlib.Path(sys.argv[1]).resolve(), sys.argv[2]
    browser = open_browser()
    try:
        browser.set_window_size(480, 900)
        browser.get(page.as_uri())
        line = wait_for(browser)
        for value in ("300000", "12abc", "600000"):
            line.send_keys(value + "\n")
        line.send_keys("273740")
        browser.execute_script("document.getElementById('session').style.maxHeight = 'none'")
        height = browser.execute_script("return document.documentElement.scrollHeight")
        browser.set_window_size(480, height + 140)  # the window's frame, beside the page
        width = browser.execute_script("return document.documentElement.clientWidth")
        browser.set_window_size(480 + 480 - width, height + 140)
        browser.save_screenshot(picture)
    finally:
        browser.quit()


if __name__ == "__main__":
    main()
