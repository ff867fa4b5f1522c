#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""Checks the export and import tables of the four Windows DLLs against the libraries' export
tables (the version scripts table/exports/*.map and calc/exports/*.map, which list every export
with its ordinal).

  check_tables.py <folder with the DLLs> [objdump]

Each DLL must export exactly its table's entries under their ordinals, under its module name;
each calculation DLL must import from the table DLL of its own edition exactly stod, dtos,
TLedrix::DB_seek, TLedrix::DB_DBFtoC and MsgLoop, by ordinal, and nothing from any other DLL of
the project. Prints one line per check; exit status 1 when one fails.
"""
import os
import re
import subprocess
import sys

SOURCE = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MAPS = {
    "LEDRIX03": "table/exports/ledrix03.map",
    "LEDRIX01": "table/exports/ledrix01.map",
    "ORBEXA03": "calc/exports/orbexa03.map",
    "ORBEXA01": "calc/exports/orbexa01.map",
}
# What the calculation library takes from the table library, by the table's names.
IMPORTED = ["stod", "dtos", "TLedrix::DB_seek(char*)", "TLedrix::DB_DBFtoC(char*)", "MsgLoop"]
# Windows' own DLLs that the libraries may import from.
SYSTEM = {"kernel32.dll", "msvcrt.dll", "user32.dll", "advapi32.dll"}

failures = 0


def report(what, problem=None):
    global failures
    if problem:
        failures += 1
        print("FAIL %s: %s" % (what, problem))
    else:
        print("ok   %s" % what)


def table_of(path):
    """ordinal -> name of a version script whose entries carry their ordinal as a comment."""
    table = {}
    pattern = re.compile(r'^\s*(?:extern "C\+\+" \{ "(.*)"; \}|(\w+));\s*/\* (\d+) \*/')
    with open(os.path.join(SOURCE, path)) as f:
        for line in f:
            m = pattern.match(line)
            if m:
                table[int(m.group(3))] = m.group(1) or m.group(2)
    return table


def demangle(names):
    out = subprocess.run(["c++filt"], input="\n".join(names) + "\n", capture_output=True,
                         text=True, check=True).stdout.splitlines()
    return dict(zip(names, out))


def parse(dump):
    """(module name, ordinal base, {ordinal: name}, {dll: [import]}) from objdump -p; an import
    is ('ordinal', n) or ('name', text)."""
    name = None
    base = 1
    exports = {}
    imports = {}
    section = None
    current = None
    for line in dump.splitlines():
        m = re.match(r"^Name\s+[0-9a-fA-F]+\s+(\S+)", line)
        if m:
            name = m.group(1)
        m = re.match(r"^Ordinal Base\s+(\d+)", line)
        if m:
            base = int(m.group(1))
        if line.startswith("The Import Tables"):
            section = "imports"
        elif line.startswith("[Ordinal/Name Pointer] Table"):
            section = "exports"
        elif line.startswith("The Export Tables"):
            section = None
        elif section == "exports":
            m = re.match(r"^\s*\[\s*(\d+)\](?:\s*\+base\[\s*(\d+)\])?\s+(\S+)", line)
            if m:
                ordinal = int(m.group(2)) if m.group(2) else int(m.group(1)) + base
                exports[ordinal] = m.group(3)
            elif line.strip() == "":
                section = None
        elif section == "imports":
            m = re.match(r"^\s*DLL Name: (\S+)", line)
            if m:
                current = m.group(1)
                imports[current] = []
                continue
            m = re.match(r"^\s*([0-9a-fA-F]{9,})\s+[0-9a-fA-F]+\s+<none>", line)
            if m and current:
                imports[current].append(("ordinal", int(m.group(1), 16) & 0xFFFF))
                continue
            m = re.match(r"^\s*[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$", line)
            if m and current:
                imports[current].append(("name", m.group(1)))
    return name, base, exports, imports


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    objdump = sys.argv[2] if len(sys.argv) > 2 else "x86_64-w64-mingw32-objdump"
    tables = {module: table_of(path) for module, path in MAPS.items()}
    dumps = {}
    for module in MAPS:
        path = os.path.join(folder, module + ".DLL")
        if not os.path.exists(path):
            report(module + ".DLL exists", "no file " + path)
            continue
        dumps[module] = parse(subprocess.run([objdump, "-p", path], capture_output=True,
                                             text=True, check=True).stdout)

    for module, (name, base, exports, imports) in dumps.items():
        report("%s.DLL carries the module name %s.DLL" % (module, module),
               None if name == module + ".DLL" else "export name %r" % name)
        table = tables[module]
        readable = demangle(list(exports.values()))
        got = {ordinal: readable[n] for ordinal, n in exports.items()}
        problems = []
        for ordinal in sorted(set(table) | set(got)):
            if table.get(ordinal) != got.get(ordinal):
                problems.append("ordinal %d: %s expected, %s exported" %
                                (ordinal, table.get(ordinal), got.get(ordinal)))
        report("%s.DLL exports exactly its %d entries under their ordinals" % (module, len(table)),
               "; ".join(problems[:5]) if problems else None)

        ours = [dll for dll in imports if dll.lower() not in SYSTEM]
        if module.startswith("LEDRIX"):
            report("%s.DLL imports from Windows only" % module,
                   "also from " + ", ".join(ours) if ours else None)
            continue
        edition = module[-2:]
        table_dll = "LEDRIX%s.DLL" % edition
        others = [dll for dll in ours if dll.upper() != table_dll]
        report("%s.DLL imports from no other project DLL than %s" % (module, table_dll),
               "also from " + ", ".join(others) if others else None)
        ledrix = tables["LEDRIX" + edition]
        ordinal_of = {n: o for o, n in ledrix.items()}
        wanted = sorted(ordinal_of[n] for n in IMPORTED)
        entries = next((v for k, v in imports.items() if k.upper() == table_dll), [])
        by_name = [text for kind, text in entries if kind == "name"]
        ordinals = sorted(n for kind, n in entries if kind == "ordinal")
        problem = None
        if by_name:
            problem = "imported by name: " + ", ".join(by_name)
        elif ordinals != wanted:
            problem = "ordinals %s imported (%s), %s expected" % (
                ordinals, ", ".join(str(ledrix.get(o)) for o in ordinals), wanted)
        report("%s.DLL imports %s from %s by ordinal %s" %
               (module, ", ".join(IMPORTED), table_dll, ", ".join(map(str, wanted))), problem)

    # The two table editions number MsgLoop differently, so one cannot stand in for the other.
    msgloop = {e: {n: o for o, n in tables["LEDRIX" + e].items()}["MsgLoop"] for e in ("03", "01")}
    report("MsgLoop is ordinal 51 in LEDRIX03 and 50 in LEDRIX01",
           None if msgloop == {"03": 51, "01": 50} else "found %s" % msgloop)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
