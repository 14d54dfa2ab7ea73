// The module: the calculator's own code, built for WebAssembly, which reads
// every line and writes every answer. This part instantiates it, gives it
// the few WASI calls it imports, and makes its calls (declared in
// src/main/page/page_module.h, whose numbers make_page.py writes here).
/* @AD_MODULE_INTERFACE@ */

// WASI's proc_exit: the module ends, as a process would.
class ModuleExit extends Error {
  constructor(code) { super("exit " + code); this.code = code; }
}
// The module has stopped (a fatal stop, or a failure of the page's own);
// `report` says why, as the page shows it.
class ModuleStopped extends Error {
  constructor(report) { super("the module stopped"); this.report = report; }
}

async function loadModule(packed) {
  const bytes = Uint8Array.from(atob(packed), c => c.charCodeAt(0));
  const unpacked = new Blob([bytes]).stream().pipeThrough(new DecompressionStream("gzip"));
  return WebAssembly.compile(await new Response(unpacked).arrayBuffer());
}

// One instance of the module: one dialogue, of lines or of a table. Every
// call hands what it wrote to `sinks`, an object with a function per room it
// wants (output, column, csv), each taking bytes. A failure inside the module
// throws ModuleStopped with its report: the instance is of no more use.
class Program {
  static async create(compiled) {
    const program = new Program();
    const instance = await WebAssembly.instantiate(await compiled, {wasi_snapshot_preview1: program.wasi()});
    program.exports = instance.exports;
    program.memory = instance.exports.memory;
    program.call(e => e._initialize(), {});
    program.capacity = program.exports.ad_input_capacity();
    return program;
  }
  static async start(compiled, opening, mark, sinks) {
    const program = await Program.create(compiled);
    program.call(e => e.ad_start(opening, mark, Quit.ENDS), sinks);
    return program;
  }
  // A dialogue of a table read as `choice` says (see TableChoice).
  startTable(choice, sinks) {
    const state = this.call(e => e.ad_start_table(choice.separator, choice.header ? 1 : 0, choice.adColumn,
                                                  choice.decimal, choice.grouping), sinks);
    if (state < 0) throw new ModuleStopped("\n" + "the module refused the table's choice " + JSON.stringify(choice) + "\n");
  }
  // The shape of the table whose first bytes are `bytes` (all of it when
  // `whole`), its separator found or given.
  shape(bytes, whole, separator) {
    const head = bytes.subarray(0, this.capacity);
    let text = new Uint8Array(0);
    this.call(e => {
      this.bytesAt(e.ad_input(), head.length).set(head);
      e.ad_shape(head.length, whole ? 1 : 0, separator);
    }, {output: written => { text = written.slice(); }});
    const lines = new TextDecoder().decode(text).split("\n");
    const field = f => this.exports.ad_shape_field(f);
    return {
      separator: field(ShapeField.SEPARATOR), columns: field(ShapeField.COLUMNS), header: field(ShapeField.HEADER) === 1,
      adColumn: field(ShapeField.AD_COLUMN), adNamed: field(ShapeField.AD_NAMED) === 1,
      decimal: field(ShapeField.DECIMAL), grouping: field(ShapeField.GROUPING), settled: field(ShapeField.SETTLED) === 1,
      fitting: field(ShapeField.FITTING), example: lines[0], names: lines.slice(1, -1),
    };
  }
  // A table's rows, by their answers.
  counts() {
    const e = this.exports;
    return {rows: e.ad_count(Count.ROWS), answered: e.ad_count(Count.ANSWERED), invalid: e.ad_count(Count.INVALID),
            noSolution: e.ad_count(Count.NO_SOLUTION)};
  }
  bytesAt(pointer, size) { return new Uint8Array(this.memory.buffer, pointer, size); }
  // WASI, as far as the module uses it: a report written by the C library
  // itself joins the report; there is nothing to open, seek or close.
  wasi() {
    this.written = "";
    return {
      fd_write: (fd, iovs, count, written) => {
        const view = new DataView(this.memory.buffer);
        let total = 0;
        for (let i = 0; i < count; i++) {
          const size = view.getUint32(iovs + 8 * i + 4, true);
          if (fd === 2) this.written += new TextDecoder().decode(this.bytesAt(view.getUint32(iovs + 8 * i, true), size));
          total += size;
        }
        view.setUint32(written, total, true);
        return 0;
      },
      fd_close: () => 8,  // EBADF
      fd_seek: () => 8,
      proc_exit: code => { throw new ModuleExit(code); },
    };
  }
  // Runs a call and hands its rooms to the sinks; returns what the call
  // returned. A failure throws ModuleStopped, with what is known of it.
  call(step, sinks) {
    let result;
    try {
      result = step(this.exports);
    } catch (failure) {
      let report = "";
      try { report = this.handOut(sinks); } catch (ignored) { /* the module's memory is gone */ }
      if (report === "") report = this.written;
      if (report === "" && !(failure instanceof ModuleExit)) report = "\n" + String(failure) + "\n";
      throw new ModuleStopped(report);
    }
    const report = this.handOut(sinks);
    if (this.state() === State.STOPPED) throw new ModuleStopped(report || this.written);
    return result;
  }
  // Hands every room but the report to its sink, and returns the report.
  handOut(sinks) {
    const e = this.exports;
    const names = {[Room.OUTPUT]: "output", [Room.COLUMN]: "column", [Room.CSV]: "csv"};
    let report = "";
    for (let room = 0; room < Room.COUNT; room++) {
      const bytes = this.bytesAt(e.ad_room(room), e.ad_room_size(room));
      if (room === Room.ERROR) report = new TextDecoder().decode(bytes);
      else if (sinks[names[room]]) sinks[names[room]](bytes);
    }
    return report;
  }
  // Hands `bytes` over in pieces the module has room for; returns the state.
  take(bytes, sinks) {
    for (let at = 0; at < bytes.length && this.state() === State.AWAITING_INPUT;) {
      const piece = bytes.subarray(at, at + this.capacity);
      at += this.call(e => {
        this.bytesAt(e.ad_input(), piece.length).set(piece);
        return e.ad_take(piece.length);
      }, sinks);
    }
    return this.state();
  }
  finish(sinks) { return this.call(e => e.ad_finish(), sinks); }
  state() { return this.exports.ad_state(); }
  lines() { return this.exports.ad_lines(); }
}
