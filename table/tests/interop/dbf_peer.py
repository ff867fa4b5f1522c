# SPDX-License-Identifier: MIT
"""An independent dBase reader and writer for the table library's interoperability tests.

    dbf_peer.py dump PATH    prints the fields, the record count and every record
    dbf_peer.py write PATH   writes the peer's sample table (character and date fields)

Texts are printed as hex of their code page 1252 bytes, so that nothing depends on the
terminal's encoding.
"""
import datetime
import sys

import dbf


def text(value):
    if value is None:
        return "None"
    if isinstance(value, (int, float)):
        return ("%g" % value).encode("ascii").hex()
    if isinstance(value, datetime.date):
        return value.strftime("%Y%m%d")
    return str(value).rstrip().encode("cp1252").hex()


def dump(path):
    table = dbf.Table(path, codepage="cp1252")
    table.open(dbf.READ_ONLY)
    for name in table.field_names:
        info = table.field_info(name)
        print("field", name.upper(), chr(info.field_type), info.length, info.decimal)
    print("count", len(table))
    for record in table:
        mark = "*" if dbf.is_deleted(record) else "-"
        print("record", mark, " ".join(text(v) for v in record))
    table.close()


SAMPLE = [
    ("S\u00e3o Jo\u00e3o", datetime.date(1995, 3, 21), "RIO"),
    ("ANA", None, "X"),
    ("BETO", datetime.date(2001, 1, 2), ""),
    ("\u00c1LVARO", datetime.date(1969, 7, 20), "LISBOA"),
]


def write(path):
    table = dbf.Table(path, "NAME C(20); BORN D; CITY C(10)", dbf_type="db3",
                      codepage="cp1252")
    table.open(dbf.READ_WRITE)
    for row in SAMPLE:
        table.append(row)
    dbf.delete(table[1])
    table.close()


if __name__ == "__main__":
    {"dump": dump, "write": write}[sys.argv[1]](sys.argv[2])
