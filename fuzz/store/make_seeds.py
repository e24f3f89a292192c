#!/usr/bin/env python3
"""Writes the store target's seed corpus: small save files (512-byte pages),
some followed by the mark and a -wal, as fuzz_store.cpp reads them."""
import os
import shutil
import sqlite3
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "corpus")
MARK = b"\n--prefs.db-wal--\n"
OURS = "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID"
ROWS = [("Level_Unlocked", 0, 7), ("Bike", 2, "Falcon"), ("Volume", 1, 0.25), ("Nan", 1, None),
        ("", 2, "empty key"), ("Coins", 0, 2147483647)]


def build(statements, wal_statements=None):
    tmp = tempfile.mkdtemp()
    path = os.path.join(tmp, "prefs.db")
    db = sqlite3.connect(path, isolation_level=None)
    db.execute("PRAGMA page_size=512")
    if wal_statements is not None:
        db.execute("PRAGMA journal_mode=WAL")
        db.execute("PRAGMA wal_autocheckpoint=0")
    for s, args in statements:
        db.execute(s, args)
    if wal_statements is not None:
        db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
        for s, args in wal_statements:
            db.execute(s, args)
        data = open(path, "rb").read() + MARK + open(path + "-wal", "rb").read()
    else:
        db.close()
        data = open(path, "rb").read()
    shutil.rmtree(tmp)
    return data


def rows(table="prefs"):
    return [(f"INSERT INTO {table} VALUES (?, ?, ?)", r) for r in ROWS]


SEEDS = {
    "ours": [(OURS, ())] + rows(),
    "no_unique_key": [("CREATE TABLE prefs (key TEXT, kind INTEGER, value)", ())] + rows(),
    "view": [("CREATE TABLE saved (key TEXT, kind INTEGER, value)", ())] + rows("saved") +
            [("CREATE VIEW prefs AS SELECT key, kind, value FROM saved", ())],
    "odd_kinds": [(OURS, ()), ("INSERT INTO prefs VALUES ('a', 9, 1), ('b', 0, 'text'), ('c', 2, 3.5)", ())],
    "foreign": [("CREATE TABLE scores (name TEXT, points INTEGER)", ()), ("INSERT INTO scores VALUES ('x', 1)", ())],
    "empty": [],
}

WAL_SEEDS = {
    "ours_wal": ([(OURS, ())] + rows(), [("INSERT OR REPLACE INTO prefs VALUES ('Bike', 2, 'Hornet')", ())]),
    "wal_drops_table": ([(OURS, ())] + rows(), [("DROP TABLE prefs", ())]),
}


def main():
    os.makedirs(CORPUS, exist_ok=True)
    for name, statements in SEEDS.items():
        open(os.path.join(CORPUS, name + ".db"), "wb").write(build(statements))
    for name, (statements, wal) in WAL_SEEDS.items():
        open(os.path.join(CORPUS, name + ".db"), "wb").write(build(statements, wal))


if __name__ == "__main__":
    main()
