#!/usr/bin/env python3
"""Checks the code signature of a Mach-O program, each slice of a universal one.

Apple silicon starts an arm64 program only when its code signature matches its
pages: each page of the file up to the code directory's code limit hashes to
its slot in the code directory. This reads the signature (LC_CODE_SIGNATURE,
the SuperBlob and its code directory) and hashes the pages again.

    check_macho_signature.py [--require-signed ARCH]... PROGRAM

Prints one line per slice. Exits 1 when a slice's pages do not match its code
directory, or when a slice of a processor named by --require-signed has no
signature; 2 when the file is not a 64-bit Mach-O program or universal file.
"""
import argparse
import hashlib
import struct
import sys

FAT_MAGIC = 0xCAFEBABE
FAT_MAGIC_64 = 0xCAFEBABF
MH_MAGIC_64 = 0xFEEDFACF
LC_CODE_SIGNATURE = 0x1D
CSMAGIC_EMBEDDED_SIGNATURE = 0xFADE0CC0
CSMAGIC_CODEDIRECTORY = 0xFADE0C02
CSSLOT_CODEDIRECTORY = 0
CS_HASHTYPE = {1: "sha1", 2: "sha256"}
CPU_NAMES = {0x01000007: "x86_64", 0x0100000C: "arm64"}


class NotMachO(Exception):
    pass


def slices(data):
    """(processor name, bytes) of each slice: one for a thin file."""
    if len(data) < 8:
        raise NotMachO("too short for a Mach-O file")
    magic = struct.unpack_from(">I", data)[0]
    if magic in (FAT_MAGIC, FAT_MAGIC_64):
        count = struct.unpack_from(">I", data, 4)[0]
        entry, layout = (20, ">iiIII") if magic == FAT_MAGIC else (32, ">iiQQII")
        found = []
        for index in range(count):
            cputype, _, offset, size = struct.unpack_from(layout, data, 8 + index * entry)[:4]
            found.append((CPU_NAMES.get(cputype, hex(cputype)), data[offset:offset + size]))
        return found
    if struct.unpack_from("<I", data)[0] != MH_MAGIC_64:
        raise NotMachO("not a 64-bit Mach-O file")
    cputype = struct.unpack_from("<i", data, 4)[0]
    return [(CPU_NAMES.get(cputype, hex(cputype)), data)]


def signature_range(image):
    """(offset, size) of the slice's code signature, or None when it has none."""
    ncmds = struct.unpack_from("<I", image, 16)[0]
    offset = 32  # mach_header_64
    for _ in range(ncmds):
        cmd, cmdsize = struct.unpack_from("<II", image, offset)
        if cmd == LC_CODE_SIGNATURE:
            return struct.unpack_from("<II", image, offset + 8)
        offset += cmdsize
    return None


def code_directory(image, start, size):
    """The offset of the code directory within the slice."""
    magic, _, count = struct.unpack_from(">III", image, start)
    if magic != CSMAGIC_EMBEDDED_SIGNATURE:
        raise ValueError("the signature is not an embedded signature")
    for index in range(count):
        slot, blob = struct.unpack_from(">II", image, start + 12 + index * 8)
        if slot == CSSLOT_CODEDIRECTORY and blob < size:
            return start + blob
    raise ValueError("the signature has no code directory")


def mismatched_pages(image, directory):
    """(pages checked, numbers of the pages whose hash does not match)."""
    (magic, _, _, _, hash_offset, _, _, code_slots, code_limit, hash_size, hash_type, _,
     page_shift) = struct.unpack_from(">IIIIIIIIIBBBB", image, directory)
    if magic != CSMAGIC_CODEDIRECTORY:
        raise ValueError("the code directory's magic is wrong")
    if hash_type not in CS_HASHTYPE:
        raise ValueError(f"unknown hash type {hash_type}")
    page = 1 << page_shift if page_shift else code_limit
    wrong = []
    for number in range(code_slots):
        begin = number * page
        content = image[begin:min(begin + page, code_limit)]
        digest = hashlib.new(CS_HASHTYPE[hash_type], content).digest()[:hash_size]
        slot = directory + hash_offset + number * hash_size
        if digest != image[slot:slot + hash_size]:
            wrong.append(number)
    return code_slots, wrong


def check(path, required):
    with open(path, "rb") as file:
        data = file.read()
    failures = 0
    for name, image in slices(data):
        found = signature_range(image)
        if found is None:
            print(f"{path} ({name}): no code signature")
            failures += name in required
            continue
        try:
            pages, wrong = mismatched_pages(image, code_directory(image, *found))
        except (ValueError, struct.error) as error:
            print(f"{path} ({name}): unreadable code signature: {error}")
            failures += 1
            continue
        if wrong:
            print(f"{path} ({name}): {len(wrong)} of {pages} pages do not match the code directory "
                  f"(the first: page {wrong[0]})")
            failures += 1
        else:
            print(f"{path} ({name}): all {pages} pages match the code directory")
    return failures


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--require-signed", action="append", default=[], metavar="ARCH")
    parser.add_argument("program")
    arguments = parser.parse_args()
    try:
        return 1 if check(arguments.program, arguments.require_signed) else 0
    except (OSError, NotMachO, struct.error) as error:
        print(f"{arguments.program}: {error}")
        return 2


if __name__ == "__main__":
    sys.exit(main())
