"""Headless Chromium for the page's tests and benchmarks: Debian's chromium
and chromium-driver, driven by Selenium, with the browser's own log of
network events kept."""
import shutil
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By


def open_browser():
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1024,768", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--lang=zh-CN"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


def wait_for(browser, timeout=30):
    """The input line, once the session has started (it is enabled then)."""
    deadline = time.monotonic() + timeout
    while True:
        line = browser.find_element(By.ID, "line")
        if line.is_enabled():
            return line
        if time.monotonic() > deadline:
            raise TimeoutError("the page did not start a session; report: " + report_text(browser))
        time.sleep(0.005)


def paste(browser, text):
    """A paste of `text` into the input line: the paste event a browser
    fires, with the text on its clipboard data."""
    browser.execute_script("""
        const data = new DataTransfer();
        data.setData("text/plain", arguments[0]);
        document.getElementById("line").dispatchEvent(
            new ClipboardEvent("paste", {clipboardData: data, bubbles: true, cancelable: true}));""", text)


def session_text(browser):
    """The session as the page shows it, every character."""
    return browser.execute_script("return document.getElementById('session').textContent")


def report_text(browser):
    return browser.execute_script("return document.getElementById('report').textContent")
