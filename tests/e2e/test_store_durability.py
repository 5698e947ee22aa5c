# SPDX-License-Identifier: GPL-3.0-or-later
"""The store under strain from outside: saves that must not live only in the journal, a store
that another program holds, and notes ended as they start."""
import os
import shutil
import signal
import sqlite3
import time

import plinnet_e2e as e2e
from plinnet_desktop.detached import DetachedNote, notes_in
from plinnet_e2e import key, read_store, record, saved_notes, seed_store

TITLE = "16.12.26 - 14:05"
# Long enough for any start on a loaded machine; far short of the store's own busy timeout, which
# a note that waited for the store before showing its window would run into.
HELD_START_TIMEOUT = 10.0


def catches(pid, sig):
    """Whether process pid has a handler of its own for sig (SigCgt in /proc), so that the
    signal no longer ends it by the default action."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("SigCgt:"):
                return bool(int(line.split()[1], 16) >> (sig - 1) & 1)
    return False


def saved_notes_in_file_alone(store, scratch):
    """The saved notes that the store file alone holds, copied without its journal the way a
    backup or a sync tool copies it."""
    copy = os.path.join(scratch, "alone.sqlite")
    for suffix in ("", "-wal", "-shm"):
        if os.path.exists(copy + suffix):
            os.unlink(copy + suffix)
    shutil.copy(store, copy)
    return saved_notes(copy)


class StoreDurabilityTest(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.home = self.new_home()
        self.store = self.home.store

    def start(self, **kw):
        return self.start_note(home=self.home, env=e2e.fixed_clock_env("2026-12-16 14:05:00"),
                               **kw)

    def test_saves_outlive_a_damaged_journal(self):
        # Another note stays open meanwhile, so no close is the store's last connection.
        other = self.start()
        texts = ["first closed", "second closed", "third closed"]
        for text in texts:
            note = self.start()
            self.type_into(note, text)
            note.signal(signal.SIGTERM)
            self.assertEqual(note.wait_exit(), 0, note.stderr())
        other.signal(signal.SIGKILL)
        other.wait_exit()

        # Four bytes of the journal's header changed: SQLite then reads the store file alone.
        with open(self.store + "-wal", "r+b") as wal:
            wal.seek(16)
            salt = wal.read(4)
            wal.seek(16)
            wal.write(bytes(b ^ 0xFF for b in salt))

        after = self.start()
        self.assertEqual(saved_notes(self.store), [record(TITLE, t) for t in texts])
        after.signal(signal.SIGTERM)
        self.assertEqual(after.wait_exit(), 0, after.stderr())

    def test_keys_typed_right_before_the_end_are_saved(self):
        # The end comes the moment the last key has gone to the display server, typed at once
        # and with no wait: what is on its way to the note is its text too. A few rounds, since
        # a note that did not take those keys first would lose them only now and then.
        texts = [f"typed up to the end {n}" for n in range(4)]
        for text in texts:
            note = self.start()
            self.desktop.activate(note.window)
            self.desktop.run(["xdotool", "type", "--delay", "0", "--", text])
            note.signal(signal.SIGTERM)
            self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(self.store), [record(TITLE, t) for t in texts])

    def test_a_note_ended_as_it_starts_keeps_what_it_was_given(self):
        # SIGTERM moments into the start: the text the note was given, or the saved note handed
        # over to it, is in the list afterwards, and no hand-over is left pending. Started by a
        # note (or the login companion) the note has the signal held from its first instruction;
        # started from a shell it can catch it once its libraries are loaded, which the test
        # waits for: until then only the dynamic loader runs, where no program can catch it.
        # --text starts its note as a note starts another, and the signal goes to that note.
        handed = [record("01.02.26 - 09:00", "first"), record("01.02.26 - 09:05", "second")]
        for held in (True, False):
            for delay_ms in (0, 5, 10, 20):
                for reopened in (False, True):
                    with self.subTest(held=held, delay_ms=delay_ms, reopened=reopened):
                        home = self.new_home()
                        if reopened:
                            seed_store(home.store, handed, IsNew=1)
                            args, expected = [], [handed[1], handed[0]]
                        else:
                            text = f"ended after {delay_ms} ms"
                            args, expected = ["--text", text], [record(TITLE, text)]
                        note = self.start_note(home=home, args=args, held=held, wait=False,
                                               env=e2e.fixed_clock_env("2026-12-16 14:05:00"))
                        if reopened:
                            if not held:
                                e2e.poll(lambda: catches(note.pid, signal.SIGTERM),
                                         what="the note to catch SIGTERM")
                            time.sleep(delay_ms / 1000)
                            note.signal(signal.SIGTERM)
                            self.assertEqual(note.wait_exit(), 0, note.stderr())
                        else:
                            command = note
                            note = DetachedNote(self.desktop, e2e.poll(
                                lambda: [p for p in notes_in(e2e.PLINNET, home)
                                         if p != command.pid],
                                what="the note that --text starts")[0])
                            self.addCleanup(note.stop)
                            time.sleep(delay_ms / 1000)
                            note.signal(signal.SIGTERM)
                            note.wait_gone()
                            # 0 when the window was up before the signal came, 1 when not.
                            self.assertIn(command.wait_exit(), (0, 1), command.stderr())
                        self.assertEqual(saved_notes(home.store), expected)
                        self.assertEqual(read_store(home.store).get(key("IsNew"), 0), 0)

    def test_a_reader_keeps_no_save_from_the_store_file(self):
        # Another note stays open meanwhile, so no close is the store's last connection.
        other = self.start()
        note = self.start()
        self.type_into(note, "kept")
        self.desktop.key("F4")
        e2e.poll(lambda: self.desktop.tray_icon_windows(note.pid), what="the note in the tray")
        # Another program reads the store from before the save on: while it does, SQLite cannot
        # fold the save into the file.
        reader = sqlite3.connect(self.store, isolation_level=None)
        self.addCleanup(reader.close)
        reader.execute("BEGIN")
        reader.execute("SELECT count(*) FROM settings").fetchone()

        note.signal(signal.SIGTERM)
        e2e.poll(lambda: saved_notes(self.store) == [record(TITLE, "kept")],
                 what="the note saved")
        # Closed, it leaves the screen and the tray at once, while its process waits.
        e2e.poll(lambda: not note.windows() and not self.desktop.tray_icon_windows(note.pid),
                 what="the closed note gone from the screen and the tray")
        self.assertEqual(saved_notes_in_file_alone(self.store, self.home), [])

        reader.execute("COMMIT")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes_in_file_alone(self.store, self.home),
                         [record(TITLE, "kept")])
        self.assertTrue(other.alive(), other.stderr())

    def test_a_store_held_by_another_program(self):
        first = self.start()
        first.signal(signal.SIGTERM)
        self.assertEqual(first.wait_exit(), 0, first.stderr())
        self.start_and_close_while_held()

    def test_a_store_of_an_earlier_version_held_at_its_first_start(self):
        # As the versions before the schema's version left it: the settings alone, user_version
        # 0, in the notes' journal mode.
        seed_store(self.store, Color=5)
        con = sqlite3.connect(self.store)
        con.execute("PRAGMA journal_mode = WAL")
        con.close()
        self.start_and_close_while_held()
        con = sqlite3.connect(self.store)
        try:
            self.assertEqual(con.execute("PRAGMA user_version").fetchone()[0], 1)
        finally:
            con.close()

    def start_and_close_while_held(self):
        """Starts a note while another program holds the store for writing: its window shows as
        usual, it types and closes while held, and it is saved, with its colour taken from the
        cycle, once the store is free."""
        color = read_store(self.store)[key("Color")]
        holder = sqlite3.connect(self.store, isolation_level=None, timeout=1)
        self.addCleanup(holder.close)
        holder.execute("BEGIN EXCLUSIVE")
        note = self.start(wait=False)
        note.wait_window(timeout=HELD_START_TIMEOUT,
                         predicate=lambda w: self.desktop.geometry(w) == e2e.START_PLACE)
        self.type_into(note, "typed")

        # Asked to end while the store is held: the note stays and takes keys. Hiding it, which
        # the window system shows, comes after the typing in the same queue.
        note.signal(signal.SIGTERM)
        e2e.poll(lambda: "closes once it is saved" in note.stderr(),
                 what="the note saying that its close waits for the store")
        self.desktop.type_text(" more")
        self.desktop.key("F4")
        e2e.poll(lambda: not self.desktop.is_viewable(note.window),
                 what="the waiting note hidden by its key")
        self.assertTrue(note.alive(), note.stderr())
        self.assertEqual(saved_notes(self.store), [])

        holder.execute("COMMIT")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(self.store), [record(TITLE, "typed more")])
        # Its colour was taken from the cycle once the store was free.
        self.assertEqual(read_store(self.store)[key("Color")], (color + 1) % 8)

if __name__ == "__main__":
    e2e.main()
