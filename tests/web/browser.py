"""A browser for the page's tests and benchmarks, driven as a person uses the
page: Debian's Chromium (chromium-driver, through Selenium), Firefox ESR
(through Marionette, the Python registry's marionette_driver) and WebKitGTK
(webkit2gtk-driver, through Selenium, under Xvfb). Each engine is asked the
same things through the same calls; where an engine lacks a way, it says so.

Pastes, copies and saves go through the system's own clipboard and files: the
X clipboard of the browser's Xvfb display (read and written with xclip) for
Firefox and WebKitGTK, which then run on that display, and Chromium's own
clipboard, which it lets the page read and write once granted; a saved file
is the one the browser writes into a folder of the test's own. A benchmark
may ask for none of that (Firefox then runs headless, as Chromium does).
"""
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

ENTER, UP, DOWN = "\ue007", "\ue013", "\ue015"
CONTROL = "\ue009"
KEYS = {"up": UP, "down": DOWN, "enter": ENTER, "paste": CONTROL + "v" + CONTROL}  # Ctrl+V, then Ctrl released

# Set before a paste's keys are typed: the paste event, once the browser has
# fired it (from its clipboard, which for a large paste takes a while), and
# the length of the text it carried.
WATCH_PASTE = """
window.adPasteSeen = null;
document.addEventListener("paste", event => {
  window.adPasteSeen = {length: event.clipboardData ? event.clipboardData.getData("text/plain").length : 0};
}, {capture: true, once: true});
"""

# The input line's text and selection, and putting them back.
LINE_STATE = "const l = document.getElementById('line'); return [l.value, l.selectionStart, l.selectionEnd];"
RESTORE_LINE = "const l = document.getElementById('line'); l.value = arguments[0]; l.setSelectionRange(arguments[1], arguments[2]);"

# What a copy is checked against: the clipboard holds it before the click.
NOT_COPIED = "(nothing copied yet)"

# The names of a download not finished yet, as Chromium, Firefox and WebKit
# write them.
PARTIAL = (".crdownload", ".part", ".download", ".wkdownload")

# An input method's keys, as each engine orders them: Chromium and Firefox
# send the committing Enter during the composition; WebKit sends it after
# compositionend, with keyCode 229 and isComposing false.
COMPOSITION = """
const [order, key] = arguments;
const line = document.getElementById("line");
const keydown = composing => {
  const event = new KeyboardEvent("keydown", {key, bubbles: true, cancelable: true, isComposing: composing});
  Object.defineProperty(event, "keyCode", {get: () => 229});
  line.dispatchEvent(event);
};
line.dispatchEvent(new CompositionEvent("compositionstart", {data: ""}));
if (order === "webkit") {
  line.dispatchEvent(new CompositionEvent("compositionend", {data: "中"}));
  keydown(false);
} else {
  keydown(true);
  line.dispatchEvent(new CompositionEvent("compositionend", {data: "中"}));
}
"""


class Browser:
    def __init__(self, engine="chromium", system=True):
        """`system`: the system's clipboard and real saved files (else Firefox
        runs headless, and copying and saving are not asked for)."""
        self.engine = engine
        self.display = None
        self.downloads = tempfile.mkdtemp(prefix="ad-saved-")
        if engine == "chromium":
            self.driver = SeleniumDriver(_chromium())
            self.driver.grant_clipboard_and_downloads(self.downloads)
            self.clipboard = ChromiumClipboard(self.driver)
        elif engine == "webkit":
            self.display = _start_display()
            self.driver = SeleniumDriver(_webkit(self.downloads))
            self.clipboard = XClipboard()
        elif engine == "firefox":
            self.display = _start_display() if system else None
            self.driver = MarionetteDriver(headless=not system, downloads=self.downloads)
            self.clipboard = XClipboard()
        else:
            raise ValueError("no such engine: " + engine)

    def quit(self):
        self.driver.quit()
        if self.display:
            self.display.terminate()
            self.display.wait()
        shutil.rmtree(self.downloads, ignore_errors=True)

    def script(self, source, *args):
        return self.driver.script(source, list(args))

    def open(self, page):
        self.driver.navigate(pathlib.Path(page).resolve().as_uri())
        self.wait_for_session()

    def wait_for(self, condition, what, timeout=120):
        deadline = time.monotonic() + timeout
        while True:
            value = self.script(condition)
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError(what + "; report: " + self.report_text())
            time.sleep(0.01)

    def wait_for_session(self):
        """The input line, once the session has started (it is enabled then)."""
        self.wait_for("return !document.getElementById('line').disabled", "the page did not start a session")

    def wait_until_answered(self):
        """Every paste and file handed over has been answered."""
        self.wait_for("return !adInverse.busy", "a paste or file was not answered")

    def type_text(self, text):
        self.driver.send_keys("line", text)

    def type_line(self, text):
        if self.engine == "webkit" and any(ord(c) > 0xFFFF for c in text):
            # WebKit's driver drops the characters beyond the BMP that it is
            # asked to type: the text is put in place, Enter typed.
            self.script("document.getElementById('line').value = arguments[0]", text)
            text = ""
        self.driver.send_keys("line", text + ENTER)

    def press(self, key):
        self.driver.send_keys("line", KEYS[key])

    def press_enter_on_focused(self):
        self.driver.send_keys_to_focused(ENTER)

    def submit(self):
        self.script("document.getElementById('form').requestSubmit()")

    def composition_enter(self, order):
        self.script(COMPOSITION, order, "Enter")

    def composition_arrow(self, direction):
        self.script(COMPOSITION, "chromium", "ArrowUp" if direction == "up" else "ArrowDown")

    def select(self, start, end):
        self.script("document.getElementById('line').setSelectionRange(arguments[0], arguments[1])", start, end)

    def paste(self, text, answered=True):
        """A paste of `text` into the input line as a person makes it: the
        text put on the system's clipboard, then Ctrl+V typed; answered
        unless told not to wait."""
        length = len(text.encode("utf-16-le")) // 2
        before = self.script(LINE_STATE)
        for _ in range(3):
            self.clipboard.write(text)
            self.script(WATCH_PASTE)
            self.press("paste")
            seen = self.wait_for("return window.adPasteSeen", "the browser fired no paste event")["length"]
            if seen != 0 or length == 0:
                break
            # A browser that gave up waiting for its clipboard (Firefox, on
            # a busy machine) hands the page no text, and may then put in
            # the line what it got later: the line is put back as it was,
            # the text on the clipboard again, and the paste made again.
            self.script(RESTORE_LINE, *before)
        if seen != length:
            raise AssertionError(f"the paste carried {seen} of the clipboard's {length} characters")
        if answered:
            self.wait_until_answered()

    def click(self, element_id):
        """A click as the pointer makes it (the page then has the user's
        activation, which the clipboard asks for)."""
        self.driver.click(element_id)

    def text_of(self, element_id):
        return self.script("return document.getElementById(arguments[0]).textContent", element_id)

    def shown(self, element_id):
        return self.script("const e = document.getElementById(arguments[0]); return !e.hidden && e.offsetParent !== null",
                           element_id)

    def choose(self, element_id, value):
        """A choice in a select, as the keyboard makes it: focused, its value
        set, its change announced."""
        self.script("const e = document.getElementById(arguments[0]); e.focus(); e.value = arguments[1];"
                    "e.dispatchEvent(new Event('change', {bubbles: true}))", element_id, value)

    def open_file(self, path):
        self.driver.send_keys("file", path)

    def copied_answers(self):
        """What 复制答案 puts on the system's clipboard."""
        self.clipboard.write(NOT_COPIED)
        self.click("copy")
        deadline = time.monotonic() + 120
        while (copied := self.clipboard.read()) == NOT_COPIED:
            if time.monotonic() > deadline:
                raise TimeoutError("nothing was copied; status: " + self.text_of("status"))
            time.sleep(0.05)
        return copied

    def saved_file(self, timeout=120):
        """The name and bytes of the file that 下载 CSV saves, once the
        browser has written all of it (the file is then removed, so that the
        next is saved under its own name)."""
        if self.script("return document.getElementById('download').disabled"):
            raise RuntimeError("下载 CSV is disabled; the page says: " + self.text_of("status"))
        self.click("download")
        folder = pathlib.Path(self.downloads)
        deadline = time.monotonic() + timeout
        last = None
        while True:
            names = [p.name for p in folder.iterdir() if p.is_file() and not p.name.startswith(".")]
            done = [n for n in names if not n.endswith(PARTIAL)]
            state = [(n, (folder / n).stat().st_size) for n in done] if done and len(done) == len(names) else None
            if state and len(state) == 1 and state[0][1] > 0 and state == last:
                break
            if time.monotonic() > deadline:
                raise TimeoutError(f"nothing was saved (in the folder: {names})")
            last = state
            time.sleep(0.1)
        path = folder / state[0][0]
        saved = path.read_bytes()
        path.unlink()
        return path.name, saved

    def saved_csv(self):
        return self.saved_file()[1].decode("utf-8")

    def value(self):
        return self.script("return document.getElementById('line').value")

    def caret(self):
        return tuple(self.script("const l = document.getElementById('line'); return [l.selectionStart, l.selectionEnd]"))

    def line_enabled(self):
        return self.script("return !document.getElementById('line').disabled")

    def focused_id(self):
        return self.script("return document.activeElement.id")

    def session_text(self):
        """The session as the page shows it, every character."""
        return self.script("return document.getElementById('session').textContent")

    def report_text(self):
        return self.script("return document.getElementById('report').textContent")

    def module_memory(self):
        return self.script("return adInverse.memory.buffer.byteLength")

    def set_width(self, width):
        self.driver.set_window_size(width, 768)


def _chromium():
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     "--window-size=1024,768", "--no-first-run", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--lang=zh-CN"):
        options.add_argument(argument)
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = shutil.which("chromedriver") or "/usr/bin/chromedriver"
    return webdriver.Chrome(service=Service(driver), options=options)


def _start_display():
    """A display of its own (Xvfb) for an engine that needs one. Xvfb picks a
    free number itself (-displayfd): tests run side by side each get their
    own display, and so their own clipboard."""
    read, write = os.pipe()
    display = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, pass_fds=(write,))
    os.close(write)
    with os.fdopen(read) as numbers:
        number = numbers.readline().strip()
    if not number:
        display.kill()
        raise RuntimeError("Xvfb did not start")
    os.environ["DISPLAY"] = f":{number}"
    return display


def _webkit(downloads):
    from selenium import webdriver
    options = webdriver.WebKitGTKOptions()
    # Debian's MiniBrowser, the engine's own small browser, which its driver
    # starts with --automation.
    minibrowsers = sorted(pathlib.Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser"))
    if not minibrowsers:
        raise FileNotFoundError("no MiniBrowser (Debian: libwebkit2gtk-4.1-0)")
    options.binary_location = str(minibrowsers[-1])
    options.add_argument("--automation")
    # MiniBrowser saves a download into the user's download folder, or else
    # the home folder: a home of its own, which then holds what it saves
    # (given to the driver, and the browser it starts, as they start).
    home = {"HOME": downloads, "XDG_CONFIG_HOME": os.path.join(downloads, ".config")}
    kept = {name: os.environ.get(name) for name in home}
    os.environ.update(home)
    try:
        return webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver",
                                   options=options)
    finally:
        for name, value in kept.items():
            if value is None:
                os.environ.pop(name)
            else:
                os.environ[name] = value


class SeleniumDriver:
    def __init__(self, driver):
        self.driver = driver
        self.driver.set_script_timeout(120)

    def grant_clipboard_and_downloads(self, downloads):
        """Chromium: the page may read and write the clipboard, and what it
        saves goes into `downloads`."""
        self.driver.execute_cdp_cmd("Browser.grantPermissions",
                                    {"permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})

    def quit(self):
        self.driver.quit()

    def navigate(self, uri):
        self.driver.get(uri)

    def script(self, source, args):
        return self.driver.execute_script(source, *args)

    def async_script(self, source, args):
        return self.driver.execute_async_script(source, *args)

    def click(self, element_id):
        self.driver.find_element("id", element_id).click()

    def send_keys(self, element_id, keys):
        self.driver.find_element("id", element_id).send_keys(keys)

    def send_keys_to_focused(self, keys):
        self.driver.switch_to.active_element.send_keys(keys)

    def set_window_size(self, width, height):
        self.driver.set_window_size(width, height)


class MarionetteDriver:
    """Firefox ESR through its own protocol: Debian has no geckodriver."""

    def __init__(self, headless, downloads):
        from marionette_driver.marionette import Marionette
        self.profile = tempfile.mkdtemp(prefix="ad-firefox-")
        binary = shutil.which("firefox-esr") or shutil.which("firefox")
        # What the page saves goes into `downloads`, unasked.
        preferences = {"browser.download.folderList": 2, "browser.download.dir": downloads,
                       "browser.download.useDownloadDir": True,
                       "browser.download.always_ask_before_handling_new_types": False}
        self.client = Marionette(host="127.0.0.1", port=2828 + os.getpid() % 1000, bin=binary,
                                 headless=headless, profile=self.profile, gecko_log="-", prefs=preferences)
        self.client.start_session()
        self.client.timeout.script = 120

    def quit(self):
        self.client.delete_session()
        self.client.cleanup()
        shutil.rmtree(self.profile, ignore_errors=True)

    def navigate(self, uri):
        self.client.navigate(uri)

    def script(self, source, args):
        return self.client.execute_script(source, script_args=args, sandbox=None, new_sandbox=False)

    def async_script(self, source, args):
        return self.client.execute_async_script(source, script_args=args, sandbox=None, new_sandbox=False)

    def click(self, element_id):
        self.client.find_element("id", element_id).click()

    def send_keys(self, element_id, keys):
        self.client.find_element("id", element_id).send_keys(keys)

    def send_keys_to_focused(self, keys):
        self.client.execute_script("return document.activeElement", sandbox=None).send_keys(keys)

    def set_window_size(self, width, height):
        self.client.set_window_rect(width=width, height=height)


class ChromiumClipboard:
    """Chromium's clipboard, through the page's own clipboard calls (granted
    by grant_clipboard_and_downloads)."""

    WRITE = ("const done = arguments[1]; navigator.clipboard.writeText(arguments[0])"
             ".then(() => done(true), failure => done(String(failure)));")
    READ = "const done = arguments[0]; navigator.clipboard.readText().then(done, failure => done({failure: String(failure)}));"

    def __init__(self, driver):
        self.driver = driver

    def write(self, text):
        written = self.driver.async_script(self.WRITE, [text])
        if written is not True:
            raise RuntimeError("the clipboard was not written: " + str(written))

    def read(self):
        text = self.driver.async_script(self.READ, [])
        if not isinstance(text, str):
            raise RuntimeError("the clipboard was not read: " + str(text))
        return text


class XClipboard:
    """The X clipboard of the display the browser runs on ($DISPLAY)."""

    def write(self, text):
        # xclip stays in the background, holding the text, until another
        # program takes the clipboard.
        subprocess.run(["xclip", "-i", "-selection", "clipboard"], input=text.encode(), check=True)

    def read(self):
        read = subprocess.run(["xclip", "-o", "-selection", "clipboard", "-t", "UTF8_STRING"], capture_output=True,
                              check=True)
        return read.stdout.decode()
