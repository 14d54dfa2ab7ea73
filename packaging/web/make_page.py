#!/usr/bin/env python3
"""Makes the page: one self-contained HTML file with the WebAssembly module
inside it, gzip-compressed and in base64, which the page unpacks with the
browser's own DecompressionStream. The same module gives the same bytes.

    python3 packaging/web/make_page.py <module.wasm> <page.html.in> <out.html> <version>
"""
import base64
import gzip
import sys


def main():
    module, template, out, version = sys.argv[1:5]
    wasm = open(module, "rb").read()
    packed = base64.b64encode(gzip.compress(wasm, compresslevel=9, mtime=0)).decode("ascii")
    page = open(template, encoding="utf-8").read()
    for name, value in (("@AD_VERSION@", version), ("@AD_MODULE_GZIP_BASE64@", packed)):
        if page.count(name) != 1:
            sys.exit(f"{template}: {name} must appear once")
        page = page.replace(name, value)
    with open(out, "w", encoding="utf-8", newline="\n") as file:
        file.write(page)


if __name__ == "__main__":
    main()
