"""Drafts: a note that dies without closing comes back in the saved-notes list at the next start."""
import signal
import unittest

import plinnet_e2e as e2e
from plinnet_e2e import read_drafts, record, saved_notes

TITLE = "16.12.26 - 14:05"


class DraftsTest(e2e.DesktopTestCase):

    def setUp(self):
        super().setUp()
        self.home = self.desktop.new_home()
        self.store = e2e.home_store_path(self.home)

    def start(self):
        return self.start_note(home=self.home, env=e2e.fixed_clock_env("2026-12-16 14:05:00"))

    def write_note(self, note, text):
        self.desktop.activate(note.window)
        self.desktop.type_text(text)
        e2e.poll(lambda: read_drafts(self.store).get(note.pid) == record(TITLE, text),
                 what="the note's draft")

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


if __name__ == "__main__":
    e2e.main()
