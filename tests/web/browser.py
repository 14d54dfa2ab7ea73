"""A browser for the page's tests and benchmarks, driven as a person uses the
page: Debian's Chromium (chromium-driver, through Selenium), Firefox ESR
(through Marionette, the Python registry's marionette_driver) and WebKitGTK
(webkit2gtk-driver, through Selenium, under Xvfb). Each engine is asked the
same things through the same calls; where an engine lacks a way, it says so.
"""
import base64
import os
import pathlib
import shutil
import subprocess
import tempfile
import time

ENTER, UP, DOWN = "\ue007", "\ue013", "\ue015"
CONTROL = "\ue009"
KEYS = {"up": UP, "down": DOWN, "enter": ENTER, "paste": CONTROL + "v" + CONTROL}  # Ctrl+V, then Ctrl released

# Dispatched from a timer, so that the call returns at once however long the
# page takes: the caller then polls (a large paste never meets the driver's
# script timeout).
PASTE = """
const text = arguments[0];
setTimeout(() => {
  const line = document.getElementById("line");
  const data = new DataTransfer();
  data.setData("text/plain", text);
  // Gecko drops a DataTransfer handed to ClipboardEvent, and takes its own
  // members (dataType, data) in its place; other engines ignore them.
  line.dispatchEvent(new ClipboardEvent("paste", {clipboardData: data, dataType: "text/plain", data: text,
                                                  bubbles: true, cancelable: true}));
}, 0);
"""

# What the page copies: the clipboard's calls are replaced by ones that keep
# what they are given, then the button is clicked.
COPY = """
const done = arguments[arguments.length - 1];
const keep = value => { window.adCopied = value; };
const clipboard = {
  write: async items => keep(await (await items[0].getType("text/plain")).text()),
  writeText: async text => keep(text),
};
Object.defineProperty(navigator, "clipboard", {value: clipboard, configurable: true});
window.adCopied = null;
document.getElementById("copy").click();
"""
COPIED = "return window.adCopied;"

# What the page saves: the Blob it makes a link to, read as bytes (base64).
SAVE = """
const original = URL.createObjectURL;
window.adSaved = null;
URL.createObjectURL = blob => {
  URL.createObjectURL = original;
  blob.arrayBuffer().then(buffer => {
    const bytes = new Uint8Array(buffer);
    let text = "";
    for (let at = 0; at < bytes.length; at += 32768) text += String.fromCharCode(...bytes.subarray(at, at + 32768));
    window.adSaved = btoa(text);
  });
  return original(blob);
};
const click = HTMLAnchorElement.prototype.click;
HTMLAnchorElement.prototype.click = function () { HTMLAnchorElement.prototype.click = click; };
document.getElementById("download").click();
"""
SAVED = "return window.adSaved;"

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
    def __init__(self, engine="chromium"):
        self.engine = engine
        self.display = None
        if engine == "chromium":
            self.driver = SeleniumDriver(_chromium())
        elif engine == "webkit":
            self.display = _start_display()
            self.driver = SeleniumDriver(_webkit())
        elif engine == "firefox":
            self.driver = MarionetteDriver()
        else:
            raise ValueError("no such engine: " + engine)

    def quit(self):
        self.driver.quit()
        if self.display:
            self.display.terminate()
            self.display.wait()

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
        """A paste of `text` into the input line (the paste event a browser
        fires, with the text on its clipboard data), answered unless told
        not to wait."""
        self.script(PASTE, text)
        time.sleep(0.05)
        if answered:
            self.wait_until_answered()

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
        self.script(COPY)
        return self.wait_for(COPIED, "nothing was copied")

    def saved_csv(self):
        self.script(SAVE)
        saved = base64.b64decode(self.wait_for(SAVED, "nothing was saved"))
        return saved.decode("utf-8")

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
    """A display of its own (Xvfb) for an engine that needs one."""
    for number in range(90, 120):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            break
    display = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.environ["DISPLAY"] = f":{number}"
    deadline = time.monotonic() + 20
    while not os.path.exists(f"/tmp/.X11-unix/X{number}"):
        if time.monotonic() > deadline:
            raise TimeoutError("Xvfb did not start")
        time.sleep(0.05)
    return display


def _webkit():
    from selenium import webdriver
    options = webdriver.WebKitGTKOptions()
    # Debian's MiniBrowser, the engine's own small browser, which its driver
    # starts with --automation.
    minibrowsers = sorted(pathlib.Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser"))
    if not minibrowsers:
        raise FileNotFoundError("no MiniBrowser (Debian: libwebkit2gtk-4.1-0)")
    options.binary_location = str(minibrowsers[-1])
    options.add_argument("--automation")
    return webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver") or "/usr/bin/WebKitWebDriver",
                               options=options)


class SeleniumDriver:
    def __init__(self, driver):
        self.driver = driver
        self.driver.set_script_timeout(120)

    def quit(self):
        self.driver.quit()

    def navigate(self, uri):
        self.driver.get(uri)

    def script(self, source, args):
        return self.driver.execute_script(source, *args)

    def send_keys(self, element_id, keys):
        self.driver.find_element("id", element_id).send_keys(keys)

    def send_keys_to_focused(self, keys):
        self.driver.switch_to.active_element.send_keys(keys)

    def set_window_size(self, width, height):
        self.driver.set_window_size(width, height)


class MarionetteDriver:
    """Firefox ESR through its own protocol: Debian has no geckodriver."""

    def __init__(self):
        from marionette_driver.marionette import Marionette
        self.profile = tempfile.mkdtemp(prefix="ad-firefox-")
        binary = shutil.which("firefox-esr") or shutil.which("firefox")
        self.client = Marionette(host="127.0.0.1", port=2828 + os.getpid() % 1000, bin=binary,
                                 headless=True, profile=self.profile, gecko_log="-")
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

    def send_keys(self, element_id, keys):
        self.client.find_element("id", element_id).send_keys(keys)

    def send_keys_to_focused(self, keys):
        self.client.execute_script("return document.activeElement", sandbox=None).send_keys(keys)

    def set_window_size(self, width, height):
        self.client.set_window_rect(width=width, height=height)
