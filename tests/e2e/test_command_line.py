# SPDX-License-Identifier: GPL-3.0-or-later
"""The command line: the options that need no display (run here without one), their errors, a
damaged and a busy store, --list while a note is open, and --text and --open, which start a note
on the virtual display and return once it shows."""
import json
import os
import random
import sqlite3
import stat
import subprocess

import plinnet_e2e as e2e
from plinnet_desktop.detached import DetachedNote, notes_in
from plinnet_desktop.store import TITLE_CHARS
from plinnet_e2e import key, read_drafts, read_store, record, saved_notes

RUN_TIMEOUT = 120  # a generous limit for one command on a busy machine


def files_under(folder):
    return sorted(os.path.relpath(os.path.join(d, f), folder)
                  for d, _, names in os.walk(folder) for f in names)


class CommandLineTest(e2e.DesktopTestCase):

    def run_plinnet(self, home, *args, display=False, stdin=None):
        """Runs plinnet in home to its end, with or without the desktop's display. Its output is
        read to its end: a note it leaves running must hold none of it open."""
        env = self.desktop.home_env(home)
        if not display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        return subprocess.run([e2e.PLINNET, *args], env=env, input=stdin, capture_output=True,
                              timeout=RUN_TIMEOUT)

    def started_note(self, home):
        """The one note running in home, which a command started and left running; it is ended
        after the test."""
        pids = notes_in(e2e.PLINNET, home)
        self.assertEqual(len(pids), 1, f"notes running in {home}: {pids}")
        note = DetachedNote(self.desktop, pids[0])
        self.addCleanup(note.stop)
        return note

    def assert_said(self, result, status, *words):
        err = result.stderr.decode()
        self.assertEqual(result.returncode, status, err)
        for word in words:
            self.assertIn(word, err)

    def test_help_and_version_need_no_display_and_make_nothing(self):
        home = self.new_home()
        before = files_under(home)
        for args, shows in ((["--help"], "--export DIR"), (["-h"], "--import FILE"),
                            (["--version"], "plinnet 0.1")):
            with self.subTest(args=args):
                result = self.run_plinnet(home, *args)
                self.assert_said(result, 0)
                self.assertIn(shows, result.stdout.decode())
                self.assertEqual(result.stderr, b"")
        self.assertEqual(files_under(home), before)

    def test_a_bad_argument_is_named_with_the_usage(self):
        home = self.new_home()
        before = files_under(home)
        for args, named in ((["--lsit"], "'lsit'"), (["--export"], "--export"),
                            (["--import"], "--import"), (["notes.txt"], "'notes.txt'"),
                            (["--json"], "--json")):
            with self.subTest(args=args):
                result = self.run_plinnet(home, *args)
                self.assert_said(result, 2, "Usage: plinnet")
                self.assertIn(named, result.stderr.decode().splitlines()[0])
        self.assertEqual(files_under(home), before)

    def test_without_a_display_one_line_and_nothing_made(self):
        home = self.new_home()
        before = files_under(home)
        # A display on another host is only found missing by the note that tries it: the
        # command that started the note says what the note found.
        for args, extra in (([], {}), (["--text", "hello"], {}), (["--open", "1"], {}),
                            ([], {"DISPLAY": "localhost:97"}),
                            (["--text", "hello"], {"DISPLAY": "localhost:97"})):
            with self.subTest(args=args, env=extra):
                env = self.desktop.home_env(home)
                env.pop("DISPLAY", None)
                env.pop("WAYLAND_DISPLAY", None)
                env.update(extra)
                result = subprocess.run([e2e.PLINNET, *args], env=env, capture_output=True,
                                        timeout=RUN_TIMEOUT)
                # 1, never a signal (Qt's abort and its core dump).
                self.assert_said(result, 1, "no display", "--list")
        self.assertEqual(files_under(home), before)

    def test_list_while_a_note_is_open(self):
        home = self.new_home(notes=[record("Shopping", "milk\neggs"),
                                    record("Tab\there", "\x1b[31mred\u2028second"),
                                    record("", "no title")])
        note = self.start_note(home=home)
        result = self.run_plinnet(home, "--list")
        self.assert_said(result, 0)
        self.assertEqual(result.stdout.decode().splitlines(),
                         ["1\tShopping\tmilk", "2\tTab here\t\ufffd[31mred", "3\t\tno title"])
        result = self.run_plinnet(home, "--list", "--json")
        self.assert_said(result, 0)
        self.assertEqual(json.loads(result.stdout), [
            {"number": 1, "title": "Shopping", "text": "milk\neggs"},
            {"number": 2, "title": "Tab\there", "text": "\x1b[31mred\u2028second"},
            {"number": 3, "title": "", "text": "no title"}])
        self.assertTrue(note.alive())
        # No store yet: an empty list, and none made for it.
        empty = self.new_home()
        result = self.run_plinnet(empty, "--list", "--json")
        self.assert_said(result, 0)
        self.assertEqual(json.loads(result.stdout), [])
        self.assertFalse(os.path.exists(empty.store))

    def test_export_then_import_on_another_computer(self):
        notes = [record("Plan/Budget", "one\ttwo\nthree\u00a0four\n"), record("-rf", "dash"),
                 record("Plan/Budget", "a twin")]
        home = self.new_home(notes=notes)
        folder = os.path.join(home, "Sync", "notes")
        result = self.run_plinnet(home, "--export", folder)
        self.assert_said(result, 0)
        written = result.stdout.decode().splitlines()
        self.assertEqual(sorted(written), sorted(os.path.join(folder, f)
                                                 for f in os.listdir(folder)))
        self.assertEqual(len(written), 3)
        # As private as the store: the folders it made, and every file.
        mode = lambda path: stat.S_IMODE(os.stat(path).st_mode)
        self.assertEqual([mode(p) for p in (os.path.join(home, "Sync"), folder, *written)],
                         [0o700, 0o700] + [0o600] * 3)
        # A second export writes nothing: every note's file holds its text already.
        again = self.run_plinnet(home, "--export", folder)
        self.assert_said(again, 0, "3 notes were in", "unchanged")
        self.assertEqual(again.stdout, b"")
        self.assertEqual(len(os.listdir(folder)), 3)

        other = self.new_home()
        result = self.run_plinnet(other, "--import", "--", *written)
        self.assert_said(result, 0)
        self.assertIn("saved notes 1 to 3", result.stdout.decode())
        self.assertEqual(sorted(saved_notes(other.store)), sorted(notes))

    def test_a_folder_round_trip_keeps_the_list_and_never_doubles_a_note(self):
        # Titles whose names sort otherwise than the list, twins, a slash.
        notes = [record("Zeta", "last by name"), record("alpha", "one\ntwo"),
                 record("Zeta", "its twin"), record("M/N", "slash"), record("Zeta", "last by name")]
        home = self.new_home(notes=notes)
        folder = os.path.join(home, "Sync", "notes")
        self.assert_said(self.run_plinnet(home, "--export", folder), 0)
        again = self.run_plinnet(home, "--export", folder)
        self.assert_said(again, 0, "5 notes were in", "unchanged")
        self.assertEqual(again.stdout, b"")
        self.assertEqual(len(os.listdir(folder)), 5)

        other = self.new_home()
        result = self.run_plinnet(other, "--import", folder)
        self.assert_said(result, 0)
        # Every title, text and place; the note the list held twice comes in once.
        self.assertIn("Skipped 1 file", result.stdout.decode())
        self.assertIn("Imported 4 files as saved notes 1 to 4.", result.stdout.decode())
        self.assertEqual(saved_notes(other.store), notes[:4])
        result = self.run_plinnet(other, "--import", folder)
        self.assert_said(result, 0)
        self.assertEqual(result.stdout.decode(), "Skipped 5 files: their notes are saved already.\n")
        self.assertEqual(saved_notes(other.store), notes[:4])

    def test_a_sync_folder_mirrors_two_homes_and_waits_when_it_goes(self):
        notes = [record("Shopping", "milk"), record("Plan", "one\ntwo")]
        home = self.new_home(notes=notes)
        folder = os.path.join(self.new_home(), "Sync", "notes")
        result = self.run_plinnet(home, "--sync-folder", folder)
        self.assert_said(result, 0)
        self.assertIn("2 files written", result.stdout.decode())
        self.assertEqual(sorted(os.listdir(folder)), ["Plan.txt", "Shopping.txt"])

        other = self.new_home(notes=[record("Shopping", "milk")])
        result = self.run_plinnet(other, "--sync-folder", folder)
        self.assert_said(result, 0)
        self.assertIn("1 note came in", result.stdout.decode())
        self.assertEqual(saved_notes(other.store), notes)
        # A file removed there takes its note out here at the next change of the list, and
        # --restore-deleted brings it back, into the folder too.
        os.remove(os.path.join(folder, "Plan.txt"))
        extra = os.path.join(home, "Call.txt")
        with open(extra, "w", encoding="utf-8") as f:
            f.write("the plumber")
        result = self.run_plinnet(home, "--import", extra)
        self.assert_said(result, 0)
        self.assertIn("1 note left the list", result.stdout.decode())
        self.assertEqual(saved_notes(home.store), [notes[0], record("Call", "the plumber")])
        result = self.run_plinnet(home, "--restore-deleted")
        self.assert_said(result, 0)
        self.assertIn("1 file written", result.stdout.decode())
        self.assertEqual(sorted(os.listdir(folder)), ["Call.txt", "Plan.txt", "Shopping.txt"])
        before = saved_notes(other.store)
        status = self.run_plinnet(other, "--sync-status")
        self.assert_said(status, 0)
        self.assertIn("Note files in it: 3", status.stdout.decode())
        self.assertEqual(saved_notes(other.store), before)  # --sync-status changes nothing

        # The folder gone: nothing leaves the list, and the status says the mirror waits.
        os.rename(folder, folder + ".away")
        status = self.run_plinnet(other, "--sync-status")
        self.assert_said(status, 0)
        self.assertIn("Waiting: the folder is not there", status.stdout.decode())
        self.assertEqual(saved_notes(other.store), before)
        off = self.run_plinnet(other, "--sync-folder", "")
        self.assert_said(off, 0)
        self.assertIn("turned off", off.stdout.decode())

    def test_restore_deleted_brings_back_the_last_delete_all_once(self):
        notes = [record("Shopping", "milk"), record("Plan", "one\ntwo")]
        home = self.new_home(notes=notes)
        note = self.start_note(home=home)
        d = self.desktop
        # Delete All in the saved notes: Hide, New, Saved Notes, then its first item, and Yes.
        d.activate(note.window)
        d.key("alt")
        note.wait_window(predicate=lambda w: w != note.window)
        d.key("Down", "Down", "Down", "Right", "Return")
        box = note.wait_window(predicate=lambda w: w != note.window and d.title(w) == "Plinnet")
        d.activate(box)
        d.key("Return")
        e2e.poll(lambda: saved_notes(home.store) == [], what="Delete All to empty the list")
        note.stop()

        result = self.run_plinnet(home, "--restore-deleted")
        self.assert_said(result, 0)
        self.assertEqual(result.stdout.decode(),
                         "Restored 2 deleted notes as saved notes 1 to 2.\n")
        self.assertEqual(saved_notes(home.store), notes)
        result = self.run_plinnet(home, "--restore-deleted")
        self.assert_said(result, 1, "no deleted notes to restore")
        self.assertEqual(result.stdout, b"")
        self.assertEqual(saved_notes(home.store), notes)

    def test_import_refusals_import_nothing(self):
        home = self.new_home(notes=[record("Kept", "before")])
        good = os.path.join(home, "good.txt")
        with open(good, "w", encoding="utf-8") as f:
            f.write("fine")
        for name, content, reason in (("Empty.txt", b"", "empty"),
                                      ("latin1.txt", b"caf\xe9", "not UTF-8"),
                                      ("nul.txt", b"a\0b", "NUL"),
                                      ("big.txt", b"x" * (3 * 1024 * 1024 + 1), "larger")):
            with self.subTest(name=name):
                bad = os.path.join(home, name)
                with open(bad, "wb") as f:
                    f.write(content)
                result = self.run_plinnet(home, "--import", good, bad)
                self.assert_said(result, 1, f"{bad}: not imported: ", reason,
                                 "Nothing was imported")
                self.assertEqual(saved_notes(home.store), [record("Kept", "before")])
        # Two notes (the same file twice is one note now) where there is room for one.
        second = os.path.join(home, "second.txt")
        with open(second, "w", encoding="utf-8") as f:
            f.write("also fine")
        full = self.new_home(Notes=32766)
        result = self.run_plinnet(full, "--import", good, second)
        self.assert_said(result, 1, f"{second}: not imported: ", "32767", "Nothing was imported")
        self.assertEqual(len(saved_notes(full.store)), 32766)

    def test_a_damaged_store_is_rescued_and_said_so(self):
        home = self.new_home()
        os.makedirs(os.path.dirname(home.store), mode=0o700, exist_ok=True)
        with open(home.store, "wb") as f:
            f.write(random.Random(5).randbytes(40000))
        result = self.run_plinnet(home, "--list")
        self.assert_said(result, 0, "damaged", home.store + ".damaged-")
        self.assertEqual(result.stdout, b"")

    def test_a_busy_store_is_said_so_and_nothing_is_lost(self):
        home = self.new_home(notes=[record("Kept", "before")])
        good = os.path.join(home, "good.txt")
        with open(good, "w", encoding="utf-8") as f:
            f.write("fine")
        # Opened once, the store is in the notes' own journal mode, where a writer holding it
        # leaves readers be.
        self.assert_said(self.run_plinnet(home, "--list"), 0)
        holder = sqlite3.connect(home.store, isolation_level=None)
        try:
            holder.execute("BEGIN EXCLUSIVE")
            result = self.run_plinnet(home, "--import", good)
            self.assert_said(result, 1, "busy")
        finally:
            holder.execute("ROLLBACK")
            holder.close()
        self.assert_said(self.run_plinnet(home, "--import", good), 0)
        self.assertEqual(saved_notes(home.store),
                         [record("Kept", "before"), record("good", "fine")])

    def test_text_returns_once_its_note_shows(self):
        for args, stdin, expected in ((["--text", "- buy\tmilk"], None, "- buy\tmilk"),
                                      (["--text", "-"], b"from\na pipe", "from\na pipe")):
            with self.subTest(args=args):
                home = self.new_home()
                result = self.run_plinnet(home, *args, display=True, stdin=stdin)
                self.assert_said(result, 0)
                self.assertEqual(result.stderr, b"")
                # The note alone stays, in a session of its own, its window up already.
                note = self.started_note(home)
                self.assertEqual(note.session(), note.pid)
                self.assertTrue(note.mapped_window(), "no mapped window as the command returned")
                e2e.poll(lambda: read_drafts(home.store).get(note.pid, "").endswith(expected),
                         what=f"the note's draft holding {expected!r}")
                note.stop()
                self.assertEqual([r[TITLE_CHARS:] for r in saved_notes(home.store)], [expected])

    def test_a_note_that_cannot_show_is_said_so(self):
        home = self.new_home()
        # A folder where the store should be: the note cannot open it.
        os.makedirs(home.store)
        result = self.run_plinnet(home, "--text", "lost?", display=True)
        self.assert_said(result, 1, "no note could be shown", "cannot open its notes store",
                         home.store)
        # The note tells it on the screen too, until its message is read; then it ends.
        self.started_note(home).stop()

    def test_open_reopens_a_saved_note_in_a_new_note(self):
        notes = [record("One", "first"), record("Two", "second"), record("Three", "third")]
        home = self.new_home(notes=notes)
        for number, said in (("9", "There is no saved note 9; --list shows them."),
                             ("0", "There is no saved note 0")):
            with self.subTest(number=number):
                result = self.run_plinnet(home, "--open", number, display=True)
                self.assert_said(result, 1, said)
                self.assertEqual(notes_in(e2e.PLINNET, home), [])
                self.assertEqual(saved_notes(home.store), notes)
                self.assertEqual(read_store(home.store).get(key("IsNew"), 0), 0)
        self.assert_said(self.run_plinnet(home, "--open", "two", display=True), 2, "'two'")

        result = self.run_plinnet(home, "--open", "2", display=True)
        self.assert_said(result, 0)
        self.assertEqual(result.stderr, b"")
        note = self.started_note(home)
        self.assertTrue(note.mapped_window(), "no mapped window as the command returned")
        # As from the menu: out of the list once its window is up, back at the end when closed.
        e2e.poll(lambda: saved_notes(home.store) == [notes[0], notes[2]],
                 what="saved note 2 out of the list")
        note.stop()
        self.assertEqual(saved_notes(home.store), [notes[0], notes[2], notes[1]])


if __name__ == "__main__":
    e2e.main()
