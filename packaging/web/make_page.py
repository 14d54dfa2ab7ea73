#!/usr/bin/env python3
"""Makes the page: one self-contained HTML file with its script and the
WebAssembly module inside it, the module gzip-compressed and in base64, which
the page unpacks with the browser's own DecompressionStream. The same inputs
give the same bytes.

    python3 packaging/web/make_page.py <module.wasm> <page_module.h> <out.html> <version>

The script is the three parts beside this file (module.js, session.js,
view.js), in that order, inlined where page.html.in says @AD_SCRIPT@. The
module's interface comes from its header: each enumeration there becomes a
frozen object of module.js (enum ad_room's AD_ROOM_CSV = 2 becomes
Room.CSV = 2, enum ad_shape_field's AD_SHAPE_FIELD_HEADER = 2 becomes
ShapeField.HEADER = 2), and every call the script makes of the module (e.ad_name)
must be one the header declares.
"""
import base64
import gzip
import pathlib
import re
import sys

HERE = pathlib.Path(__file__).resolve().parent
TEMPLATE = HERE / "page.html.in"
PARTS = ("module.js", "session.js", "view.js")
ENUM = re.compile(r"\benum\s+ad_(\w+)\s*:\s*int\s*\{(.*?)\};", re.S)
ENUMERATOR = re.compile(r"^\s*(AD_\w+)\s*=\s*(\d+)\s*,\s*(?://.*)?$")
DECLARED = re.compile(r'AD_WASM_EXPORT\("(ad_\w+)"\)')
CALLED = re.compile(r"\be\.(ad_\w+)\b")


def interface(header):
    """The header's enumerations as JavaScript, and the names of its calls."""
    text = open(header, encoding="utf-8").read()
    objects = []
    for name, body in ENUM.findall(text):
        entries = []
        for line in body.strip().splitlines():
            if not line.strip() or line.strip().startswith("//"):
                continue
            found = ENUMERATOR.match(line)
            prefix = "AD_" + name.upper() + "_"
            if not found or not found.group(1).startswith(prefix):
                sys.exit(f"{header}: enum ad_{name}: '{line.strip()}' is not '{prefix}NAME = number,'")
            entries.append(f"{found.group(1)[len(prefix):]}: {found.group(2)}")
        camel = name.title().replace("_", "")
        objects.append(f"const {camel} = Object.freeze({{{', '.join(entries)}}});")
    calls = set(DECLARED.findall(text))
    if len(objects) < 4 or not calls:
        sys.exit(f"{header}: found {len(objects)} enumerations and {len(calls)} calls; the page needs its "
                 "opening, mark, state and room, and the calls")
    return "\n".join(objects), calls


def substitute(text, name, value, where):
    if text.count(name) != 1:
        sys.exit(f"{where}: {name} must appear once")
    return text.replace(name, value)


def main():
    module, header, out, version = sys.argv[1:5]
    enumerations, calls = interface(header)
    script = "\n".join(open(HERE / part, encoding="utf-8").read() for part in PARTS)
    undeclared = sorted(set(CALLED.findall(script)) - calls)
    if undeclared:
        sys.exit(f"the page's script calls {', '.join(undeclared)}, which {header} does not declare")
    script = substitute(script, "/* @AD_MODULE_INTERFACE@ */", enumerations, "module.js")
    wasm = open(module, "rb").read()
    packed = base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")
    page = open(TEMPLATE, encoding="utf-8").read()
    for name, value in (("@AD_VERSION@", version), ("@AD_MODULE_GZIP_BASE64@", packed), ("@AD_SCRIPT@", script)):
        page = substitute(page, name, value, TEMPLATE)
    with open(out, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


if __name__ == "__main__":
    main()
