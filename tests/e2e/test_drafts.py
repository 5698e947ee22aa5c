# SPDX-License-Identifier: GPL-3.0-or-later
"""Drafts: a note that dies without closing comes back in the saved-notes list at the next start."""
import glob
import os
import signal
import time

import plinnet_e2e as e2e
from plinnet_e2e import read_drafts, record, saved_notes

TITLE = "16.12.26 - 14:05"


class DraftsTest(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.home = self.new_home()
        self.store = self.home.store

    def start(self):
        return self.start_note(home=self.home, env=e2e.fixed_clock_env("2026-12-16 14:05:00"))

    def write_note(self, note, text):
        self.type_into(note, text)
        self.wait_for_draft(note, record(TITLE, text))

    def test_a_killed_note_comes_back_once_exactly(self):
        text = "  kept through a kill\n\tindented line  "
        self.write_note_and_kill(text)
        self.assertEqual(saved_notes(self.store), [], "nothing is recovered before a note starts")

        second = self.start()
        e2e.poll(lambda: saved_notes(self.store) == [record(TITLE, text)],
                 what="the killed note back in the list")
        self.assertEqual(read_drafts(self.store), {})
        # The draft was taken: a later start finds nothing more to recover. A note keeps its
        # own draft only after its recovery has run.
        second.signal(signal.SIGTERM)
        self.assertEqual(second.wait_exit(), 0, second.stderr())
        third = self.start()
        self.write_note(third, "third")
        third.signal(signal.SIGTERM)
        self.assertEqual(third.wait_exit(), 0, third.stderr())
        self.assertEqual(saved_notes(self.store), [record(TITLE, text), record(TITLE, "third")])

    def write_note_and_kill(self, text):
        note = self.start()
        self.write_note(note, text)
        note.signal(signal.SIGKILL)
        note.wait_exit()

    def test_a_living_notes_draft_is_never_taken_and_a_close_leaves_none(self):
        living = self.start()
        self.write_note(living, "still open")
        other = self.start()
        # A note keeps its own draft only after its recovery has run.
        self.write_note(other, "other")
        self.assertEqual(saved_notes(self.store), [])
        self.assertEqual(read_drafts(self.store), {living.pid: record(TITLE, "still open"),
                                                   other.pid: record(TITLE, "other")})
        other.stop()

        living.signal(signal.SIGTERM)
        self.assertEqual(living.wait_exit(), 0, living.stderr())
        self.assertEqual(saved_notes(self.store), [record(TITLE, "other"),
                                                   record(TITLE, "still open")])
        self.assertEqual(read_drafts(self.store), {})

    def test_typing_waits_for_the_pause_and_then_the_note_sleeps(self):
        note = self.start()
        self.desktop.activate(note.window)
        # The note's own start-up writes settle first.
        before = wait_unchanged(self.store, 2.0)
        for ch in "typing":
            self.desktop.key(ch)
            self.assertEqual(store_files(self.store), before, f"the store changed at key {ch!r}")
            time.sleep(0.2)
        last_key = time.monotonic()
        self.wait_for_draft(note, record(TITLE, "typing"))
        written = store_files(self.store)
        self.assertNotEqual(written, before)

        # Within 2 s of the last key the note is quiet: no thread of it runs again, and the
        # draft is not written a second time.
        time.sleep(max(0.0, last_key + 2.0 - time.monotonic()))
        switches = context_switches(note.pid)
        time.sleep(2.0)
        self.assertEqual(context_switches(note.pid), switches, "the note woke up while idle")
        self.assertEqual(store_files(self.store), written)


def wait_unchanged(path, seconds):
    """Waits until the store and its journal exist and have not changed for seconds (on a busy
    machine a note's start-up writes may come late); returns their state then."""
    last = {"files": None, "since": 0.0}

    def settled():
        files = store_files(path)
        if files != last["files"]:
            last.update(files=files, since=time.monotonic())
        return time.monotonic() - last["since"] >= seconds and files
    return e2e.poll(settled, e2e.START_TIMEOUT,
                    f"the store's files to stay unchanged for {seconds:g} s")


def store_files(path):
    """Size and modification time of the store and its journal: any write changes them. (The
    shared-memory index is left out: readers, this test among them, mark it too.)"""
    return {f: (os.stat(f).st_size, os.stat(f).st_mtime_ns) for f in (path, path + "-wal")}


def context_switches(pid):
    """Every time any thread of the process has run again since it started."""
    total = 0
    for status in glob.glob(f"/proc/{pid}/task/*/status"):
        with open(status) as f:
            for line in f:
                if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                    total += int(line.split()[1])
    return total


if __name__ == "__main__":
    e2e.main()
