// The view: the page's elements, what they show of the current session, and
// what the user does with them. Only the current session (the last one
// started) changes what is shown; one that has been replaced ends quietly.

const $ = id => document.getElementById(id);
const sessionText = $("session"), line = $("line"), form = $("form"), send = $("send");
const fileInput = $("file"), copyButton = $("copy"), downloadButton = $("download");
const progress = $("progress"), statusText = $("status");
const ended = $("ended"), endedText = $("ended-text"), again = $("again"), report = $("report");
const tablePanel = $("table"), tableFoundText = $("table-found"), separatorSelect = $("separator");
const columnSelect = $("ad-column"), headerBox = $("header"), formSelect = $("number-form");
const answerTableButton = $("answer-table"), announcer = $("announce");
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

// The table panel: what was found of a paste's or a file's table, and the
// user's choice of separator, AD column, header and number form, by mouse,
// keyboard or screen reader alike.
const separatorNames = {[Separator.TAB]: "制表符", [Separator.SEMICOLON]: "分号", [Separator.COMMA]: "逗号",
                        [Separator.NONE]: "无"};
const groupingMarks = {[Grouping.NONE]: "", [Grouping.COMMA]: ",", [Grouping.POINT]: ".", [Grouping.SPACE]: " ",
                       [Grouping.NO_BREAK_SPACE]: "\u00A0", [Grouping.NARROW_NO_BREAK_SPACE]: "\u202F",
                       [Grouping.APOSTROPHE]: "'"};
const groupingNames = {[Grouping.NONE]: "不分组", [Grouping.COMMA]: "逗号分组", [Grouping.POINT]: "句点分组",
                       [Grouping.SPACE]: "空格分组", [Grouping.NO_BREAK_SPACE]: "不换行空格分组",
                       [Grouping.NARROW_NO_BREAK_SPACE]: "窄不换行空格分组", [Grouping.APOSTROPHE]: "撇号分组"};

// "1,234,567.5 （小数点，逗号分组）": a number as the form writes it, and its name.
function formLabel(decimal, grouping) {
  const mark = groupingMarks[grouping];
  const sample = "1" + mark + "234" + mark + "567" + (decimal === Decimal.COMMA ? "," : ".") + "5";
  return `${sample}（${decimal === Decimal.COMMA ? "小数逗号" : "小数点"}，${groupingNames[grouping]}）`;
}

const table = {
  session: null, answers: null, shape: null, waiting: null,
  // Shows what was found; resolves to the choice to answer with: at once
  // when the cells settle the number form, otherwise when the user has chosen.
  found(session, shape, answers) {
    this.session = session;
    this.answers = answers;
    this.fill(shape);
    tablePanel.hidden = false;
    if (shape.settled) return Promise.resolve(this.choice());
    return new Promise(resolve => { this.waiting = resolve; });
  },
  fill(shape) {
    this.shape = shape;
    separatorSelect.value = String(shape.separator);
    columnSelect.replaceChildren(...Array.from({length: Math.max(shape.columns, 1)}, (_, column) => {
      const name = shape.header && shape.names[column] ? `“${shape.names[column]}”` : "";
      return new Option(`第 ${column + 1} 列 ${name}`.trim(), String(column), false, column === shape.adColumn);
    }));
    headerBox.checked = shape.header;
    const options = [];
    if (!shape.settled) options.push(new Option("请选择数字格式", "", true, true));
    for (let decimal = Decimal.POINT; decimal <= Decimal.COMMA; decimal++) {
      for (let grouping = Grouping.NONE; grouping <= Grouping.APOSTROPHE; grouping++) {
        if ((decimal === Decimal.POINT && grouping === Grouping.POINT) || (decimal === Decimal.COMMA && grouping === Grouping.COMMA)) continue;
        const fits = (shape.fitting >> (8 * decimal + grouping)) & 1;
        if (!shape.settled && !fits) continue;  // only the forms that read every AD cell
        const chosen = shape.settled && decimal === shape.decimal && grouping === shape.grouping;
        options.push(new Option(formLabel(decimal, grouping), `${decimal},${grouping}`, chosen, chosen));
      }
    }
    formSelect.replaceChildren(...options);
    tableFoundText.textContent = this.describe(shape);
  },
  describe(shape) {
    const what = `${this.answers.source === Source.PASTE ? "粘贴的内容" : this.answers.name}：` +
      (shape.separator === Separator.NONE ? "单列" : `表格，${separatorNames[shape.separator]}分隔，${shape.columns} 列`) +
      (shape.header ? "，首行为列名" : "") + "。";
    const column = shape.separator === Separator.NONE ? "" :
      `AD 列：第 ${shape.adColumn + 1} 列${shape.header && shape.names[shape.adColumn] ? `“${shape.names[shape.adColumn]}”` : ""}` +
      `（${shape.adNamed ? "列名为 AD" : "数字最多的一列"}）。`;
    const form = shape.settled ? `数字格式：${formLabel(shape.decimal, shape.grouping)}。可改选后“按此应答”。` :
      `数字格式无法从表格确定：如“${shape.example}”在不同格式下是不同的数。请选择数字格式，再按“按此应答”；选定之前不应答。`;
    return what + column + form;
  },
  choice() {
    const [decimal, grouping] = formSelect.value.split(",").map(Number);
    return {separator: Number(separatorSelect.value), header: headerBox.checked, adColumn: Number(columnSelect.value),
            decimal, grouping};
  },
  answer() {
    if (formSelect.value === "") {
      tableFoundText.textContent = "请先选择数字格式。";
      formSelect.focus();
      return;
    }
    const choice = this.choice();
    if (this.waiting) {
      const resolve = this.waiting;
      this.waiting = null;
      resolve(choice);
    } else if (this.session && this.session === current && this.answers) {
      this.session.answerRun(this.answers.blob, this.answers.source, this.answers.name, choice);
    }
  },
  // Another separator: the columns and the form found again with it.
  async reshape() {
    if (!this.session || !this.answers) return;
    const shape = await this.session.shape(this.answers.blob, Number(separatorSelect.value));
    this.fill(shape);
  },
  reset() {
    if (this.waiting) this.waiting(null);
    this.waiting = null;
    this.session = this.answers = this.shape = null;
    tablePanel.hidden = true;
  },
};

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
    if (table.session === session) table.reset();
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
  // A typed line's answer, said by a screen reader (the session itself is
  // no live region: a paste's thousands of lines would all be read out).
  typedAnswered(session, text) {
    if (session !== current) return;
    announcer.textContent = text.split("\n").filter(line => line !== "" && line !== "AD > ").slice(-1)[0] ?? "";
  },
  runQueued(session, answers) {
    if (session !== current) return;
    statusText.textContent = `${answers.source === Source.PASTE ? "粘贴" : answers.name}：排队中，前面的应答完成后开始。`;
  },
  runStarted(session, size) {
    if (session !== current) return;
    progress.hidden = false;
    progress.value = 0;
    progress.max = Math.max(size, 1);
  },
  runProgress(session, shown, done, lines, answers) {
    if (session !== current || session.over) return;
    progress.value = done;
    const waiting = session.pending - 1;
    statusText.textContent = `正在应答：已应答 ${lines} 行……` + (answers.lost ? tooMany : "") +
      (waiting > 0 ? `另有 ${waiting} 项排队中。` : "");
    shown.show(`…（正在应答，已应答 ${lines} 行）…`);
    scrollToEnd();
  },
  // The browser could not keep a run's answers: said at once, and again when it ends.
  answersLost(session) {
    if (session !== current) return;
    statusText.textContent = "正在应答……" + tooMany;
    announcer.textContent = tooMany;
    updateButtons();
  },
  runEnded(session, shown, answers) {
    shown.show(answers.lost ? `…（中间从略：共应答 ${answers.lines} 行；答案太多，无法复制或下载）…` :
      `…（中间从略：共应答 ${answers.lines} 行，全部答案可“复制答案”或“下载 CSV”）…`);
    if (session !== current) return;
    progress.hidden = true;
    const name = answers.source === Source.PASTE ? "粘贴" : answers.name;
    const c = answers.counts;
    statusText.textContent = (c ?
      `${name}：表格共 ${c.rows} 行，已应答 ${c.answered} 行，无效输入 ${c.invalid} 行，无解 ${c.noSolution} 行。` :
      `${name}：已应答 ${answers.lines} 行。`) + (answers.lost ? lostAdvice(answers) : "");
    announcer.textContent = statusText.textContent;
    updateButtons();
    scrollToEnd();
  },
  tableFound(session, shape, answers) {
    if (session !== current) return Promise.resolve(shape.settled ? tableChoice(shape) : null);
    return table.found(session, shape, answers);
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
  table.reset();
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

// What the page says when the browser cannot keep a run's answers, and
// what to do: smaller files, each within about what it kept.
const tooMany = "答案太多，浏览器无法全部保存：这次的答案将不能复制或下载。";
function lostAdvice(answers) {
  const kept = answers.linesKept();
  const unit = 10 ** Math.max(0, String(kept).length - 2);  // rounded down to two figures
  const within = Math.floor(kept / unit) * unit;
  const lost = `所以这些答案不能复制或下载（${answers.lost}）。`;
  if (within === 0) return `但浏览器已无空间保存答案，${lost}请关闭其他页面，重新打开本页再试。`;
  return `但浏览器只保存得下约 ${within} 行的答案，${lost}请把文件分成每份不超过 ${within} 行，再逐一打开。`;
}

// The buttons give what is finished (the last run's answers, or the typed
// lines'), also while another run goes on.
function updateButtons() {
  const r = current ? current.results() : null;
  const none = !r || r.lines === 0 || r.lost !== null;
  copyButton.disabled = none;
  downloadButton.disabled = none;
}

async function copyAnswers() {
  if (!current) return;
  const answers = current.results();
  const blob = answers.column.blob("text/plain");
  statusText.textContent = `正在复制 ${answers.lines} 行答案……`;
  try {
    if (typeof ClipboardItem === "function" && navigator.clipboard && navigator.clipboard.write) {
      await navigator.clipboard.write([new ClipboardItem({"text/plain": blob})]);
    } else {
      await navigator.clipboard.writeText(await blob.text());
    }
  } catch (failure) {
    let text = null;
    try { text = await blob.text(); } catch (unreadable) {
      // The browser could not keep the answers (NotReadableError): say so, never "copied".
      statusText.textContent = `答案太多，浏览器未能保存全部答案，无法复制（${unreadable.name}）。请分成较小的文件应答。`;
      return;
    }
    if (!copyByCommand(text)) {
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

async function downloadCsv() {
  if (!current) return;
  const answers = current.results();
  // A Blob the browser could no longer read would save nothing, in silence.
  if (!await answers.kept()) {
    statusText.textContent = `答案太多，浏览器未能保存全部答案，无法下载（${answers.lost}）。请分成较小的文件应答。`;
    return;
  }
  const url = URL.createObjectURL(answers.csv.blob("text/csv;charset=utf-8", byteOrderMark));
  const link = document.createElement("a");
  link.href = url;
  link.download = answers.fileName();
  document.body.append(link);
  link.click();
  link.remove();
  statusText.textContent = `已交给浏览器下载：${link.download}（${answers.lines} 行答案）。`;
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

function answerFiles(files) {
  if (!current || files.length === 0) return;
  if (current.over) {
    statusText.textContent = "会话已结束，文件未应答：请按“开始新会话”，再打开文件。";
    return;
  }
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
answerTableButton.addEventListener("click", () => table.answer());
separatorSelect.addEventListener("change", () => table.reshape());
downloadButton.addEventListener("click", downloadCsv);
again.addEventListener("click", start);
start();
