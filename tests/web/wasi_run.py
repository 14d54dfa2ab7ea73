"""Runs a WASI program under wasmtime (the Python registry's package), with
this process's standard streams, its environment and the program's exit
status:

    python3 tests/web/wasi_run.py [--dir <folder>] <program.wasm> [argument...]

--dir lets the program open files in <folder>, under the same path;
--dir-of <variable> the same for the folder of the file that an
environment variable names, where it is set.

A trap (a fault of the program: no WASI call ended it) prints wasmtime's
message on standard error and exits with status 134, as an abort would.
Compiled code is cached beside the program (<program>.cwasm), keyed by the
program's bytes and wasmtime's version.
"""
import hashlib
import os
import sys

import wasmtime


def load(engine, path):
    wasm = open(path, "rb").read()
    key = hashlib.sha256(wasm + wasmtime.__name__.encode() + repr(wasmtime.Engine).encode()).hexdigest()[:16]
    cached = f"{path}.{key}.cwasm"
    if os.path.exists(cached):
        return wasmtime.Module.deserialize_file(engine, cached)
    module = wasmtime.Module(engine, wasm)
    partial = f"{cached}.{os.getpid()}"
    with open(partial, "wb") as out:
        out.write(module.serialize())
    os.replace(partial, cached)
    return module


def main():
    arguments = sys.argv[1:]
    folders = []
    while arguments[0] in ("--dir", "--dir-of"):
        option, value = arguments[0], arguments[1]
        arguments = arguments[2:]
        if option == "--dir":
            folders.append(value)
        elif value in os.environ:
            folders.append(os.path.dirname(os.environ[value]))
    path = arguments[0]
    engine = wasmtime.Engine()
    module = load(engine, path)
    config = wasmtime.WasiConfig()
    config.argv = [os.path.basename(path)] + arguments[1:]
    config.inherit_env()
    for folder in folders:
        config.preopen_dir(folder, folder)
    config.inherit_stdin()
    config.inherit_stdout()
    config.inherit_stderr()
    store = wasmtime.Store(engine)
    store.set_wasi(config)
    linker = wasmtime.Linker(engine)
    linker.define_wasi()
    instance = linker.instantiate(store, module)
    try:
        instance.exports(store)["_start"](store)
    except wasmtime.ExitTrap as stop:
        return stop.code
    except wasmtime.Trap as trap:
        print(trap, file=sys.stderr)
        return 134
    return 0


if __name__ == "__main__":
    sys.exit(main())
