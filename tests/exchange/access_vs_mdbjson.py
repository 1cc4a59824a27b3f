#!/usr/bin/env python3
"""Imports every Access file of a folder with calvora-admin import-access and compares
every table, row count and cell, with what mdb-json (Debian's mdbtools) reads from the
same file. Currency must be the exact decimal text, dates equal to the second.

Usage: access_vs_mdbjson.py CALVORA_ADMIN FIXTURE_FOLDER
"""
import decimal
import json
import os
import sqlite3
import struct
import subprocess
import sys
import tempfile

STAMP = "%Y-%m-%dT%H:%M:%S"


def mdb_tables(path):
    out = subprocess.run(["mdb-tables", "-1", path], check=True, capture_output=True, text=True).stdout
    return [t for t in out.splitlines() if t]


def mdb_rows(path, table):
    out = subprocess.run(["mdb-json", "-D", STAMP, "-T", STAMP, path, table], check=True,
                         capture_output=True, text=True).stdout
    return [json.loads(line, parse_float=decimal.Decimal) for line in out.splitlines() if line.strip()]


def same_cell(expected, stored, declared):
    if expected is None:
        return stored is None
    if isinstance(expected, bool) or "BOOL" in declared:
        return stored is not None and int(stored) == int(expected)
    if isinstance(expected, decimal.Decimal):
        if "DECIMAL" in declared:  # Currency: the exact text, every decimal
            return isinstance(stored, str) and stored == str(expected)
        if not isinstance(stored, float):
            return False
        # mdb-json prints a Single's digits only: compare at float precision then.
        return (stored == float(expected)
                or struct.pack("f", stored) == struct.pack("f", float(expected)))
    if isinstance(expected, int):
        return stored == expected
    return stored == expected


def main():
    admin, folder = sys.argv[1], sys.argv[2]
    failures = 0
    files = sorted(f for f in os.listdir(folder) if f.lower().endswith((".mdb", ".accdb")))
    assert files, "no Access files in " + folder
    with tempfile.TemporaryDirectory() as tmp:
        for name in files:
            source = os.path.join(folder, name)
            target = os.path.join(tmp, name + ".sqlite")
            subprocess.run([admin, "import-access", source, target], check=True, capture_output=True)
            check = subprocess.run([admin, "check", target], capture_output=True, text=True)
            if check.stdout.strip() != "ok":
                print(f"{name}: check says {check.stdout!r}")
                failures += 1
            db = sqlite3.connect(target)
            for table in mdb_tables(source):
                expected = mdb_rows(source, table)
                declared = {r[1]: (r[2] or "").upper() for r in db.execute(f'PRAGMA table_info("{table}")')}
                columns = list(declared)
                stored = db.execute(f'SELECT {", ".join(chr(34) + c + chr(34) for c in columns)} FROM "{table}"').fetchall()
                if len(stored) != len(expected):
                    print(f"{name} {table}: {len(stored)} rows, mdb-json reads {len(expected)}")
                    failures += 1
                    continue
                for i, (want, got) in enumerate(zip(expected, stored)):
                    for c, value in zip(columns, got):
                        if not same_cell(want.get(c), value, declared[c]):
                            print(f"{name} {table} row {i + 1} {c}: stored {value!r}, mdb-json {want.get(c)!r}")
                            failures += 1
                print(f"{name} {table}: {len(stored)} rows equal")
            db.close()
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
