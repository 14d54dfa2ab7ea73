// The session: what one start (or 开始新会话) begins. Its typed lines go to
// a dialogue of its own, which shows the title and the self-test; each
// paste and file is a run, answered by a dialogue of its own that begins
// with its first line, a slice at a time, after the runs before it, while
// typed lines are still answered at once. It keeps the answers to copy and
// save, and the typed lines' history. What it shows goes through `view`.

const encoder = new TextEncoder();
// The longest stretch of work before the page lets the browser draw and take
// input.
const sliceMilliseconds = 20;

// Bytes kept as Blobs, which the browser may hold outside the page's own
// memory: the answers of ten million lines cost the page little. A browser
// keeps only so much in Blobs (Chromium about half a gigabyte, all pages
// together); a Blob beyond that cannot be read. Each is read back as it is
// made, so that what is lost is known at once, never at the user's copy or
// save: `lost` is then the failure's name, and nothing more is kept.
class Parts {
  constructor(onLost) {
    this.pending = [];
    this.pendingSize = 0;
    this.blobs = [];
    this.sealed = 0;      // the bytes in `blobs`
    this.total = 0;       // every byte given, kept or not
    this.keptUpTo = -1;   // once lost: the bytes before the first Blob that could not be read
    this.checks = [];
    this.lost = null;
    this.onLost = onLost;
  }
  add(bytes) {
    this.total += bytes.length;
    if (bytes.length === 0 || this.lost) return;
    this.pending.push(bytes.slice());
    this.pendingSize += bytes.length;
    if (this.pendingSize >= (4 << 20)) this.seal();
  }
  seal() {
    if (this.pending.length === 0 || this.lost) return;
    const blob = new Blob(this.pending), start = this.sealed;
    this.blobs.push(blob);
    this.sealed += blob.size;
    this.pending = [];
    this.pendingSize = 0;
    this.checks.push(blob.slice(blob.size - 1).arrayBuffer().then(() => {},
                                                                failure => this.lose(failure.name || String(failure), start)));
  }
  // Nothing more is kept; `name` says why.
  lose(name, keptBytes) {
    if (this.keptUpTo < 0 || keptBytes < this.keptUpTo) this.keptUpTo = keptBytes;
    if (this.lost) return;
    this.lost = name;
    this.blobs = [];
    this.pending = [];
    this.onLost(this.lost);
  }
  // Once every Blob made so far has been read back: whether all are kept.
  async kept() {
    this.seal();
    const checks = this.checks;
    this.checks = [];
    await Promise.all(checks);
    return !this.lost;
  }
  // The bytes the browser kept: once lost, those before the first Blob it could not.
  keptBytes() { return this.keptUpTo < 0 ? this.sealed : this.keptUpTo; }
  blob(type, prefix) {
    this.seal();
    return new Blob(prefix ? [prefix, ...this.blobs] : this.blobs, {type});
  }
}

// A paste or a file is read as lines, as typed ones are, when it is one
// column of numbers in the calculator's own form with no header; otherwise
// it is a table, read as its shape says or as the user chooses.
function isLines(shape) {
  return shape.separator === Separator.NONE && !shape.header && shape.settled && shape.decimal === Decimal.POINT &&
    shape.grouping === Grouping.NONE;
}

// How a table is read (what ad_start_table takes).
function tableChoice(shape) {
  return {separator: shape.separator, header: shape.header, adColumn: shape.adColumn, decimal: shape.decimal,
          grouping: shape.grouping};
}

// Where answers came from.
const Source = Object.freeze({TYPED: "typed", PASTE: "paste", FILE: "file"});

// The answers of the typed lines, a paste or a file: the column to copy and
// the CSV rows, and how many lines they answer.
class Answers {
  constructor(source, name) {
    this.source = source;
    this.name = name;  // a file's name; the page's own words for the others
    // When the browser cannot keep them all, neither is kept, and `lost`
    // is the failure's name.
    const lose = name => this.lose(name);
    this.column = new Parts(lose);
    this.csv = new Parts(lose);
    this.lost = null;
    this.onLost = () => {};
    this.lines = 0;
    this.blob = null;    // a paste's or a file's bytes, to answer again as another table
    this.choice = null;  // how it was read, when as a table
    this.counts = null;  // its rows by their answers, when a table
  }
  // The sinks of a dialogue whose answers these are; its output goes to `show`.
  sinks(show) {
    return {output: show, column: bytes => this.column.add(bytes), csv: bytes => this.csv.add(bytes)};
  }
  lose(name) {
    if (this.lost) return;
    this.lost = name;
    this.column.lose(name, this.column.sealed);
    this.csv.lose(name, this.csv.sealed);
    this.onLost(this);
  }
  // About how many lines' answers the browser can keep: as many as the bytes
  // it kept would hold, at these lines' bytes each.
  linesKept() {
    const given = this.column.total + this.csv.total;
    return given === 0 ? 0 : Math.floor(this.lines * (this.column.keptBytes() + this.csv.keptBytes()) / given);
  }
  // Whether every answer made so far is kept (after the browser has said so).
  async kept() {
    await Promise.all([this.column.kept(), this.csv.kept()]);
    return !this.lost;
  }
  // The name of the CSV file to save them as.
  fileName() {
    return (this.source === Source.FILE ? this.name.replace(/\.[^.]*$/, "") : "ad-inverse") + "-answers.csv";
  }
}

// The lines typed in one session, for Up and Down; the line being written
// is kept as the draft while older ones are shown.
class History {
  constructor() { this.lines = []; this.at = 0; this.draft = ""; }
  add(text) {
    if (text !== "") this.lines.push(text);
    this.at = this.lines.length;
    this.draft = "";
  }
  // The line before the one shown, or null; `current` is what the input holds.
  older(current) {
    if (this.at === 0) return null;
    if (this.at === this.lines.length) this.draft = current;
    return this.lines[--this.at];
  }
  newer() {
    if (this.at === this.lines.length) return null;
    this.at++;
    return this.at < this.lines.length ? this.lines[this.at] : this.draft;
  }
}

// Why a session is over.
const Ending = Object.freeze({QUIT: "quit", FAILED: "failed", REPLACED: "replaced"});

class Session {
  constructor(compiled, view) {
    this.compiled = compiled;
    this.view = view;
    this.over = false;
    this.program = null;  // the typed lines' dialogue
    this.typed = new Answers(Source.TYPED, "输入");
    this.last = null;     // the last run's answers, once it has ended
    this.pending = 0;     // runs not yet ended
    this.queue = Promise.resolve();
    this.history = new History();
    this.runMemory = 0;   // the most memory, in bytes, a run's module has had
  }

  // Starts the typed lines' dialogue; its opening is shown.
  async start() {
    const shown = this.view.excerpt();
    try {
      this.program = await Program.start(this.compiled, Opening.START_UP, Mark.KEPT, this.typed.sinks(bytes => shown.add(bytes)));
    } catch (failure) {
      this.fail(failure);
      return;
    } finally {
      shown.show("");
    }
    this.view.sessionStarted(this);
  }

  // Ends the session; the view says why (a report, if there is one).
  end(ending, report) {
    if (this.over) return;
    this.over = true;
    this.view.sessionEnded(this, ending, report);
  }

  fail(failure) {
    this.end(Ending.FAILED, failure instanceof ModuleStopped ? failure.report : "\n" + String(failure) + "\n");
  }

  // A typed line: answered at once, whatever else is under way.
  answerTyped(text) {
    if (this.over || !this.program) return;
    this.history.add(text);
    const shown = this.view.excerpt();
    try {
      const state = this.program.take(encoder.encode(text + "\n"), this.typed.sinks(bytes => shown.add(bytes)));
      this.typed.lines = this.program.lines();
      if (state === State.ENDED) this.end(Ending.QUIT);
    } catch (failure) {
      this.fail(failure);
    } finally {
      shown.show("…（此行过长，中间从略）…");
      this.view.typedAnswered(this, shown.text("…"));
      this.view.answersChanged(this);
    }
  }

  // A paste or a file: queued, then answered by a dialogue of its own. A
  // file's byte-order mark is dropped, and its last line answered at its end
  // (a paste's last line, without a line feed, stays in the input line). A
  // table is read as its shape says, or as `choice` says when one is given.
  answerRun(blob, source, name, choice = null) {
    if (this.over) return;
    this.pending++;
    this.view.answersChanged(this);
    const answers = new Answers(source, name);
    answers.blob = blob;
    if (this.pending > 1) this.view.runQueued(this, answers);
    this.queue = this.queue
      .then(() => this.over ? null : this.run(blob, answers, choice))
      .catch(failure => this.fail(failure))
      .finally(() => { this.pending--; this.view.answersChanged(this); });
  }

  // The shape of a paste's or a file's first bytes, its separator found or
  // given, by `program` (a new one when none is given).
  async shape(blob, separator, program = null) {
    const shaper = program ?? await Program.create(this.compiled);
    const head = new Uint8Array(await blob.slice(0, shaper.capacity).arrayBuffer());
    return shaper.shape(head, blob.size <= shaper.capacity, separator);
  }

  async run(blob, answers, chosen) {
    const file = answers.source === Source.FILE;
    const program = await Program.create(this.compiled);
    let choice = chosen;
    if (!choice) {
      const shape = await this.shape(blob, Separator.FIND, program);
      if (!isLines(shape)) {
        // The view shows what was found; an unsettled number form waits for the user's choice.
        choice = await this.view.tableFound(this, shape, answers);
        if (!choice || this.over) return;
      }
    }
    const shown = this.view.excerpt();
    const sinks = answers.sinks(bytes => shown.add(bytes));
    answers.onLost = () => this.view.answersLost(this);
    if (choice) {
      answers.choice = choice;
      program.startTable(choice, sinks);
    } else {
      program.call(e => e.ad_start(Opening.NONE, file ? Mark.DROPPED : Mark.KEPT, Quit.IS_DATA), sinks);
    }
    const reader = blob.stream().getReader();
    let done = 0, state = State.AWAITING_INPUT, sliceStart = performance.now();
    this.view.runStarted(this, blob.size);
    try {
      while (state === State.AWAITING_INPUT && !this.over) {
        const {value, done: end} = await reader.read();
        if (end) break;
        // A stream may hand over all of a Blob at once: it is taken a piece at
        // a time all the same, the browser given its turn between slices.
        for (let at = 0; at < value.length && state === State.AWAITING_INPUT && !this.over; at += program.capacity) {
          state = program.take(value.subarray(at, at + program.capacity), sinks);
          done += Math.min(program.capacity, value.length - at);
          if (performance.now() - sliceStart > sliceMilliseconds) {
            this.view.runProgress(this, shown, done, program.lines(), answers);
            await nextTask();
            sliceStart = performance.now();
          }
        }
      }
      if (state === State.AWAITING_INPUT && (file || choice) && !this.over) state = program.finish(sinks);
    } finally {
      reader.cancel().catch(() => {});
      try {
        answers.lines = program.lines();
        if (choice) answers.counts = program.counts();
        this.runMemory = Math.max(this.runMemory, program.memory.buffer.byteLength);
      } catch (ignored) { /* the module has ended */ }
      // Ready to copy and save only once the browser is known to have kept them.
      await answers.kept();
      this.last = answers;
      this.view.runEnded(this, shown, answers);
    }
    if (state === State.ENDED) this.end(Ending.QUIT);
  }

  // The answers that copying and saving give: the last run's, else the typed lines'.
  results() { return this.last ?? this.typed; }
}

// The next task of the event loop: input and drawing come first.
function nextTask() { return new Promise(resolve => setTimeout(resolve, 0)); }
