#!/usr/bin/env python3
# SPDX-FileCopyrightText: The Namesmith developers
# SPDX-License-Identifier: GPL-3.0-or-later
"""Rebuilds ICU's data DLL for Windows with only the items the program uses.

ICU's data DLL (icudt72.dll, 30 MB) holds one common data package, exported as icudt72_dat.
This takes that package out of the DLL as it is, removes every item but those given with
ICU's own icupkg, turns the rest back into assembly with genccode and links a DLL that exports
the same symbol, so icuuc72.dll loads it as it loaded the whole one.

  trim-icu-data.py --dll IN.dll --out OUT.dll --work DIR --compiler CXX --icupkg ICUPKG
                   --genccode GENCCODE ITEM...
"""
import argparse
import struct
import subprocess
import sys
from pathlib import Path


def sections(image):
    pe = struct.unpack_from("<I", image, 0x3C)[0]
    if image[pe:pe + 4] != b"PE\0\0":
        raise SystemExit("not a PE file")
    count = struct.unpack_from("<H", image, pe + 6)[0]
    optional_size = struct.unpack_from("<H", image, pe + 20)[0]
    optional = pe + 24
    table = optional + optional_size
    result = []
    for index in range(count):
        at = table + 40 * index
        virtual_size, address, raw_size, raw_at = struct.unpack_from("<4I", image, at + 8)
        result.append((address, virtual_size, raw_at, raw_size))
    return optional, result


def file_offset(rva, table):
    for address, virtual_size, raw_at, raw_size in table:
        if address <= rva < address + max(virtual_size, raw_size):
            # The data runs to the end of its section's bytes in the file.
            return raw_at + rva - address, raw_at + min(virtual_size, raw_size)
    raise SystemExit("address 0x%x is in no section" % rva)


def exported(image, name):
    optional, table = sections(image)
    if struct.unpack_from("<H", image, optional)[0] != 0x20B:
        raise SystemExit("not a 64-bit PE file")
    export_rva = struct.unpack_from("<I", image, optional + 112)[0]
    at, _ = file_offset(export_rva, table)
    names, functions_rva, names_rva, ordinals_rva = struct.unpack_from("<4I", image, at + 24)
    functions, _ = file_offset(functions_rva, table)
    name_table, _ = file_offset(names_rva, table)
    ordinals, _ = file_offset(ordinals_rva, table)
    for index in range(names):
        name_at, _ = file_offset(struct.unpack_from("<I", image, name_table + 4 * index)[0], table)
        if image[name_at:image.index(b"\0", name_at)].decode() == name:
            ordinal = struct.unpack_from("<H", image, ordinals + 2 * index)[0]
            rva = struct.unpack_from("<I", image, functions + 4 * ordinal)[0]
            return file_offset(rva, table)
    raise SystemExit("%s is not exported" % name)


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def main():
    parser = argparse.ArgumentParser()
    for option in ("--dll", "--out", "--work", "--compiler", "--icupkg", "--genccode"):
        parser.add_argument(option, required=True)
    parser.add_argument("items", nargs="+")
    arguments = parser.parse_args()

    dll = Path(arguments.dll)
    entry = dll.stem  # icudt72: the package's name and, with _dat, its symbol
    work = Path(arguments.work)
    work.mkdir(parents=True, exist_ok=True)
    image = dll.read_bytes()
    start, end = exported(image, entry + "_dat")
    # icupkg wants the package's own name, which ends in l for little-endian ASCII.
    whole = work / (entry + "l.dat")
    whole.write_bytes(image[start:end])

    listed = subprocess.run([arguments.icupkg, "-l", str(whole)], check=True,
                            capture_output=True, text=True).stdout.split()
    missing = [item for item in arguments.items if item not in listed]
    if missing:
        raise SystemExit("the package has no %s" % ", ".join(missing))
    removed = work / "removed.txt"
    removed.write_text("".join(item + "\n" for item in listed if item not in arguments.items))
    trimmed_dir = work / "trimmed"
    trimmed_dir.mkdir(exist_ok=True)
    trimmed = trimmed_dir / whole.name
    trimmed.unlink(missing_ok=True)
    run(arguments.icupkg, "-r", str(removed), str(whole), str(trimmed))
    kept = subprocess.run([arguments.icupkg, "-l", str(trimmed)], check=True,
                          capture_output=True, text=True).stdout.split()
    if sorted(kept) != sorted(arguments.items):
        raise SystemExit("the trimmed package holds %s" % kept)

    run(arguments.genccode, "-q", "-a", "gcc-mingw64", "-e", entry, "-d", str(work), str(trimmed))
    assembly = work / (entry + "l_dat.S")
    # Data alone: no C runtime, no entry point; the one global symbol is exported.
    run(arguments.compiler, "-shared", "-nostdlib", "-s", "-Wl,--entry=0", "-o", arguments.out,
        str(assembly))
    return 0


if __name__ == "__main__":
    sys.exit(main())
