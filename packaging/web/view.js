// The view: the page's elements, what they show of the current session, and
// what the user does with them. Only the current session (the last one
// started) changes what is shown; one that has been replaced ends quietly.

const $ = id => document.getElementById(id);
const sessionText = $("session"), line = $("line"), form = $("form"), send = $("send");
const fileInput = $("file"), copyButton = $("copy"), downloadButton = $("download");
const progress = $("progress"), statusText = $("status");
const ended = $("ended"), endedText = $("ended-text"), again = $("again"), report = $("report");
const byteOrderMark = new Uint8Array([0xEF, 0xBB, 0xBF]);
// What the session shows of one run of output at most: its first and last
// bytes, this many of each.
const excerptBytes = 8192;
// What the page shows of a run of output: all of it when it is short;
// otherwise its first and last bytes, cut at line ends, and a line between
// them that says what was left out. A character is never cut in two.
class Excerpt {
  constructor(node) {
    this.node = node;
    this.head = []; this.headSize = 0;
    this.tail = []; this.tailSize = 0;
    this.left = false;  // bytes were left out between head and tail
  }
  add(bytes) {
    if (this.headSize < excerptBytes) {
      const part = bytes.slice(0, excerptBytes - this.headSize);
      this.head.push(part);
      this.headSize += part.length;
      bytes = bytes.subarray(part.length);
    }
    if (bytes.length === 0) return;
    this.tail.push(bytes.slice());
    this.tailSize += bytes.length;
    while (this.tailSize - this.tail[0].length >= excerptBytes) {
      this.tailSize -= this.tail.shift().length;
      this.left = true;
    }
    if (this.tailSize > 2 * excerptBytes) {
      const joined = join(this.tail);
      this.tail = [joined.slice(joined.length - excerptBytes)];
      this.tailSize = excerptBytes;
      this.left = true;
    }
  }
  // Shows the text; `between` says what is left out, when something is.
  show(between) { this.node.data = this.text(between); }
  text(between) {
    if (!this.left) return new TextDecoder().decode(join([...this.head, ...this.tail]));
    // The head without a character its end cuts, the tail without one its
    // start cuts (UTF-8's continuation bytes, 10xxxxxx).
    const head = new TextDecoder().decode(join(this.head), {stream: true});
    let tailBytes = join(this.tail);
    let start = 0;
    while (start < tailBytes.length && (tailBytes[start] & 0xC0) === 0x80) start++;
    const tail = new TextDecoder().decode(tailBytes.subarray(start));
    const headEnd = head.lastIndexOf("\n");
    const tailStart = tail.indexOf("\n");
    return (headEnd < 0 ? head + "…\n" : head.slice(0, headEnd + 1)) + between + "\n" +
      (tailStart < 0 ? "…" + tail : tail.slice(tailStart + 1));
  }
}

function join(parts) {
  const size = parts.reduce((sum, part) => sum + part.length, 0);
  const joined = new Uint8Array(size);
  let at = 0;
  for (const part of parts) { joined.set(part, at); at += part.length; }
  return joined;
}

// What a session tells the page: each call names the session, and only the
// current one changes what is shown.
const view = {
  excerpt() {
    const node = document.createTextNode("");
    sessionText.append(node);
    return new Excerpt(node);
  },
  sessionStarted(session) {
    if (session !== current) return;
    for (const control of [line, send, fileInput]) control.disabled = false;
    line.focus();
  },
  sessionEnded(session, ending, reportText) {
    if (session !== current) return;
    if (reportText) { report.hidden = false; report.textContent += reportText; }
    for (const control of [line, send, fileInput]) control.disabled = true;
    progress.hidden = true;
    endedText.textContent = ending === Ending.QUIT ? "会话已结束（已输入 q）。" : "会话因故障停止，见下方报告。";
    ended.hidden = false;
    updateButtons();
    again.focus();
  },
  answersChanged(session) {
    if (session !== current) return;
    scrollToEnd();
    updateButtons();
  },
  runStarted(session, size) {
    if (session !== current) return;
    progress.hidden = false;
    progress.value = 0;
    progress.max = Math.max(size, 1);
  },
  runProgress(session, shown, done, lines) {
    if (session !== current || session.over) return;
    progress.value = done;
    statusText.textContent = `正在应答：已应答 ${lines} 行……`;
    shown.show(`…（正在应答，已应答 ${lines} 行）…`);
    scrollToEnd();
  },
  runEnded(session, shown, answers) {
    shown.show(`…（中间从略：共应答 ${answers.lines} 行，全部答案可“复制答案”或“下载 CSV”）…`);
    if (session !== current) return;
    progress.hidden = true;
    statusText.textContent = `${answers.source === Source.PASTE ? "粘贴" : answers.name}：已应答 ${answers.lines} 行。`;
    scrollToEnd();
  },
};

// The current session, and the module every session instantiates.
let current = null;
const compiled = loadModule(packedModule);

// The page's one hook, for its tests, its benchmarks and a curious user's
// developer tools; it reads, and changes nothing:
//   adInverse.busy       a paste or file is waiting or being answered
//   adInverse.answered   lines answered in what 复制答案 and 下载 CSV give
//   adInverse.memory     the WebAssembly.Memory of the typed lines' module
//   adInverse.runMemory  the most memory, in bytes, a paste's or file's module has had
window.adInverse = Object.freeze({
  get busy() { return current === null || current.pending > 0; },
  get answered() { return current ? current.results().lines : 0; },
  get memory() { return current && current.program ? current.program.memory : null; },
  get runMemory() { return current ? current.runMemory : 0; },
});

function start() {
  const replaced = current;
  current = null;
  if (replaced) replaced.end(Ending.REPLACED);
  ended.hidden = true;
  report.hidden = true;
  report.textContent = "";
  sessionText.textContent = "";
  statusText.textContent = "";
  progress.hidden = true;
  line.value = "";
  current = new Session(compiled, view);
  updateButtons();
  current.start();
}

let scrollQueued = false;
function scrollToEnd() {
  if (scrollQueued) return;
  scrollQueued = true;
  requestAnimationFrame(() => { scrollQueued = false; sessionText.scrollTop = sessionText.scrollHeight; });
}

function updateButtons() {
  const r = current ? current.results() : null;
  const none = !r || current.pending > 0 || r.lines === 0;
  copyButton.disabled = none;
  downloadButton.disabled = none;
}

async function copyAnswers() {
  if (!current) return;
  const blob = current.results().column.blob("text/plain");
  try {
    if (typeof ClipboardItem === "function" && navigator.clipboard && navigator.clipboard.write) {
      await navigator.clipboard.write([new ClipboardItem({"text/plain": blob})]);
    } else {
      await navigator.clipboard.writeText(await blob.text());
    }
  } catch (failure) {
    if (!copyByCommand(await blob.text())) {
      statusText.textContent = "无法写入剪贴板：" + String(failure);
      return;
    }
  }
  statusText.textContent = "答案已复制，每行对应一个输入行。";
}

// Where the clipboard's API is missing or refused: the older way.
function copyByCommand(text) {
  const area = document.createElement("textarea");
  area.value = text;
  area.setAttribute("readonly", "");
  area.style.position = "fixed";
  area.style.opacity = "0";
  document.body.append(area);
  area.select();
  let copied = false;
  try { copied = document.execCommand("copy"); } catch (ignored) { copied = false; }
  area.remove();
  return copied;
}

function downloadCsv() {
  if (!current) return;
  const answers = current.results();
  const url = URL.createObjectURL(answers.csv.blob("text/csv;charset=utf-8", byteOrderMark));
  const link = document.createElement("a");
  link.href = url;
  link.download = answers.fileName();
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function answerFiles(files) {
  if (!current || current.over) return;
  for (const file of files) current.answerRun(file, Source.FILE, file.name);
}

// The form's submit: Enter, the button, or a phone keyboard's Go or Send.
form.addEventListener("submit", event => {
  event.preventDefault();
  const text = line.value;
  line.value = "";
  if (current) current.answerTyped(text);
});

// An input method's keys are its own: the Enter that commits a composition
// (during it, or, in WebKit, just after compositionend with keyCode 229)
// never sends, and arrows during it move within it.
function composing(event) { return event.isComposing || event.keyCode === 229; }

line.addEventListener("keydown", event => {
  if (event.key === "Enter" && composing(event)) {
    if (!event.isComposing) event.preventDefault();  // no submit from the committing Enter
  } else if (event.key === "Enter") {
    event.preventDefault();  // one answer: the form is not submitted as well
    form.requestSubmit ? form.requestSubmit() : form.dispatchEvent(new Event("submit", {cancelable: true}));
  } else if (composing(event) || !current) {
    return;
  } else if (event.key === "ArrowUp" || event.key === "ArrowDown") {
    const text = event.key === "ArrowUp" ? current.history.older(line.value) : current.history.newer();
    if (text === null) return;
    event.preventDefault();
    setLine(text);
  }
});

function setLine(text) {
  line.value = text;
  line.setSelectionRange(text.length, text.length);
}

// A paste of whole lines is answered as they come; the text around the caret
// joins it, and a last line without a line feed stays in the input line,
// the caret after the pasted text. A paste within one line is the browser's.
line.addEventListener("paste", event => {
  const text = event.clipboardData ? event.clipboardData.getData("text/plain") : "";
  if (!current || current.over || !text.includes("\n")) return;
  event.preventDefault();
  const start = line.selectionStart ?? line.value.length;
  const end = line.selectionEnd ?? line.value.length;
  const after = line.value.slice(end);
  const whole = line.value.slice(0, start) + text;
  const lastFeed = whole.lastIndexOf("\n");
  setLine(whole.slice(lastFeed + 1) + after);
  const caret = line.value.length - after.length;
  line.setSelectionRange(caret, caret);
  current.answerRun(new Blob([whole.slice(0, lastFeed + 1)]), Source.PASTE, "粘贴");
});

fileInput.addEventListener("change", () => {
  answerFiles(Array.from(fileInput.files));
  fileInput.value = "";
});
document.addEventListener("dragover", event => {
  event.preventDefault();
  document.body.classList.add("dropping");
});
document.addEventListener("dragleave", () => document.body.classList.remove("dropping"));
document.addEventListener("drop", event => {
  event.preventDefault();
  document.body.classList.remove("dropping");
  answerFiles(Array.from(event.dataTransfer ? event.dataTransfer.files : []));
});
copyButton.addEventListener("click", copyAnswers);
downloadButton.addEventListener("click", downloadCsv);
again.addEventListener("click", start);
start();
