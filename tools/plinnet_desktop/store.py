# SPDX-License-Identifier: GPL-3.0-or-later
"""The program's files as a user has them: the SQLite store of state and the INI preferences.

APP and SECTION mirror the C++ settings table; nothing else in the Python code spells them.
"""

import os
import shutil
import sqlite3

from .env import xdg_dirs

APP, SECTION = "Ventrask", "Plinnet"
TITLE_CHARS = 30  # a saved note is its title field, padded to this width, then its text


def key(name):
    """The full address of one of the program's keys, as read_store() returns them."""
    return (APP, SECTION, name)


def record(title, body):
    """A saved note as the store keeps it."""
    return title[:TITLE_CHARS].ljust(TITLE_CHARS) + body


def data_store(data_home):
    """The store under an XDG_DATA_HOME."""
    return os.path.join(data_home, APP, "notes.sqlite")


def config_file(config_home):
    """The preferences file under an XDG_CONFIG_HOME."""
    return os.path.join(config_home, APP, f"{APP}.conf")


def home_store_path(home):
    """The store of a fresh home (env.new_home)."""
    return data_store(xdg_dirs(home)["XDG_DATA_HOME"])


def home_config_path(home):
    """The preferences file of a fresh home (env.new_home)."""
    return config_file(xdg_dirs(home)["XDG_CONFIG_HOME"])


class TempHome(str):
    """A fresh HOME (env.new_home): its path, so it goes wherever a path does, with where the
    program keeps its files in it."""

    @property
    def store(self):
        return home_store_path(self)

    @property
    def config(self):
        return home_config_path(self)


def read_store(path):
    """All rows of the settings table as {(app, section, key): value}; {} if there is no store."""
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        return {(a, s, k): v for a, s, k, v in
                con.execute("SELECT app, section, key, value FROM settings")}
    finally:
        con.close()


def saved_notes(path):
    """The saved notes the list shows, oldest first."""
    rows = read_store(path)
    n = rows.get(key("Notes"), 0)
    return [rows.get(key(str(i))) for i in range(1, n + 1)]


def read_drafts(path):
    """The drafts of notes as {pid: record}; {} if there is no store or no drafts yet."""
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        if not con.execute("SELECT 1 FROM sqlite_master WHERE name = 'drafts'").fetchone():
            return {}
        return dict(con.execute("SELECT pid, record FROM drafts"))
    finally:
        con.close()


def write_store(path, rows):
    """Writes {(app, section, key): value} into a store, creating it as the program would if
    there is none, e.g. to start a note with saved notes or damaged values. Values keep their
    Python type. The write is checkpointed, so the file alone holds it (and can be copied)."""
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    con = sqlite3.connect(path)
    try:
        con.execute("PRAGMA page_size = 16384")
        con.execute("CREATE TABLE IF NOT EXISTS settings(app TEXT, section TEXT, key TEXT, "
                    "value, PRIMARY KEY(app, section, key))")
        with con:
            con.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?, ?, ?)",
                            ((a, s, k, v) for (a, s, k), v in rows.items()))
        con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    finally:
        con.close()
    os.chmod(path, 0o600)


def saved_notes_rows(records):
    """The rows of a saved-notes list that holds records, oldest first: what saved_notes()
    reads back."""
    rows = {key("Notes"): len(records)}
    rows.update((key(str(n)), r) for n, r in enumerate(records, 1))
    return rows


def seed_store(path, notes=(), **values):
    """Writes notes (records, oldest first), if any, as the store's saved-notes list, and values
    as the keys they name (Color=3, IsNew=1, Notes=32767), into the store at path (see
    write_store)."""
    rows = saved_notes_rows(notes) if notes else {}
    rows.update((key(name), v) for name, v in values.items())
    write_store(path, rows)


def checkpoint(path):
    """Moves a store's write-ahead log into the file, so the file alone can be copied."""
    con = sqlite3.connect(path)
    try:
        con.execute("PRAGMA wal_checkpoint(TRUNCATE)")
    finally:
        con.close()


def install_store(source, home):
    """Copies a store file in as the store of a fresh home, with the program's permissions."""
    path = home_store_path(home)
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    shutil.copy(source, path)
    os.chmod(path, 0o600)
    return path


def write_preferences(path, values):
    """Writes {key: value} as the program's preferences file."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(f"[{SECTION}]\n")
        for k, v in values.items():
            f.write(f"{k}={v}\n")
