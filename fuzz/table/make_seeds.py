# SPDX-License-Identifier: MIT
"""Writes the seed corpus of the table harness: small valid tables with and without an index,
followed by a sequence of operations. Run once; the output is committed."""
import os
import struct
import sys


def table(fields, records, deleted=()):
    header = bytearray(32)
    header[0] = 3
    header[1:4] = bytes([126, 1, 2])
    reclen = 1 + sum(w for _, _, w in fields)
    hdrlen = 32 * (len(fields) + 1) + 1
    struct.pack_into("<iHH", header, 4, len(records), hdrlen, reclen)
    for name, kind, width in fields:
        d = bytearray(32)
        d[0:len(name)] = name.encode()
        d[11] = ord(kind)
        d[16] = width
        header += d
    header += b"\x0d"
    body = b""
    for i, rec in enumerate(records):
        body += b"*" if i in deleted else b" "
        for (_, _, width), text in zip(fields, rec):
            body += text.encode("cp1252").ljust(width)[:width]
    return bytes(header) + body


def index(fields, records, key_fields):
    widths = [fields[f - 1][2] for f in key_fields]
    keys = []
    for n, rec in enumerate(records):
        key = b"".join(rec[f - 1].encode("cp1252").ljust(fields[f - 1][2]) for f in key_fields)
        keys.append((key, n))
    keys.sort()
    head = bytearray(16)
    struct.pack_into("<iH", head, 4, len(records), 4 + sum(widths))
    head[10:10 + len(key_fields)] = bytes(key_fields)
    return bytes(head) + b"".join(struct.pack("<i", n) + k for k, n in keys)


def seed(tbl, ndx, ops):
    return struct.pack("<HH", len(tbl), len(ndx)) + tbl + ndx + bytes(ops)


def main(out):
    os.makedirs(out, exist_ok=True)
    fields = [("NAME", "C", 12), ("BORN", "D", 8), ("CITY", "C", 6)]
    records = [("CARLOS", "19700101", "RIO"), ("ANA", "19800202", "LISBOA"),
               ("BETO", "19900303", "PORTO"), ("S\u00e3o", "20000404", "X"),
               ("ANA", "20010505", "Y")]
    tbl = table(fields, records, deleted={2})
    ndx = index(fields, records, [1])
    every_op = [b for op in range(18) for b in (op, 3 + op)]
    seeds = {
        "indexed-all-ops": seed(tbl, ndx, every_op),
        "indexed-seek-append": seed(tbl, ndx, [3, 0x41, 4, 0, 0, 1, 2, 1, 3, 7, 5, 0]),
        "plain-pack": seed(tbl, b"", [7, 0, 0, 2, 7, 0, 5, 0, 9, 0, 10, 32]),
        "plain-creat-index": seed(tbl, b"", [15, 0x41, 3, 0x20, 4, 0, 6, 0]),
        "two-key-fields": seed(tbl, index(fields, records, [3, 1]), [12, 0x40, 13, 0x21, 14, 2]),
        "empty-table": seed(table(fields, []), index(fields, [], [2]), [4, 0, 4, 0, 3, 0, 17, 0]),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "corpus"))
