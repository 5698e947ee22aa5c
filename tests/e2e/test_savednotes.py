# SPDX-License-Identifier: GPL-3.0-or-later
"""Saved notes across processes: saving however a note ends, and reopening in a new process."""
import signal
import unittest

import plinnet_e2e as e2e
from plinnet_e2e import key, record, saved_notes


class SavedNotesTest(e2e.DesktopTestCase):

    def test_ending_signals_save_the_note(self):
        clock = e2e.fixed_clock_env("2026-12-16 14:05:00")
        for sig in (signal.SIGTERM, signal.SIGHUP, signal.SIGINT):
            with self.subTest(signal=sig.name):
                home = self.new_home()
                note = self.start_note(home=home, env=clock)
                self.type_into(note, f"ended by {sig.name}\nsecond line")
                note.signal(sig)
                self.assertEqual(note.wait_exit(), 0, note.stderr())
                self.assertEqual(saved_notes(home.store),
                                 [record("16.12.26 - 14:05", f"ended by {sig.name}\nsecond line")])

    def test_a_close_from_the_window_manager_saves_the_note(self):
        home = self.new_home()
        note = self.start_note(home=home)
        self.type_into(note, "closed by the window manager")
        self.desktop.run(["wmctrl", "-i", "-c", hex(note.window)])
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        [text] = saved_notes(home.store)
        self.assertEqual(text[30:], "closed by the window manager")

    def test_a_blank_note_saves_nothing(self):
        home = self.new_home()
        note = self.start_note(home=home)
        self.type_into(note, "   ")
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store), [])

    def test_ten_notes_ending_at_once_each_keep_their_own_record(self):
        home = self.new_home()
        notes = [self.start_note(home=home) for _ in range(10)]
        for i, note in enumerate(notes):
            self.type_into(note, f"note {i}")
        for note in notes:
            note.signal(signal.SIGTERM)
        for note in notes:
            self.assertEqual(note.wait_exit(), 0, note.stderr())
        bodies = sorted(r[30:] for r in saved_notes(home.store))
        self.assertEqual(bodies, sorted(f"note {i}" for i in range(10)))

    def test_a_chosen_saved_note_opens_in_a_new_process_and_leaves_the_list(self):
        # The state a note leaves after its menu's item for saved note 2 was chosen.
        home = self.new_home([record("A", "a body"), record("Bee", "  bee body\nline 2"),
                              record("C", "c body")], IsNew=2)
        store = home.store
        note = self.start_note(home=home)
        note.wait_geometry(e2e.START_PLACE)
        self.assertEqual(e2e.read_store(store)[key("IsNew")], 0)
        # It leaves the list once its window is up.
        e2e.poll(lambda: saved_notes(store) == [record("A", "a body"), record("C", "c body")],
                 what="the reopened note out of the list")
        # Closing it puts it back, with the title and text it opened with, at the end.
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(store), [record("A", "a body"), record("C", "c body"),
                                        record("Bee", "  bee body\nline 2")])

    def test_an_older_record_is_announced_before_the_note_shows(self):
        d = self.desktop
        home = self.new_home(["old text"], IsNew=1)
        store = home.store
        note = self.start_note(home=home, wait=False)

        box = note.wait_window(predicate=lambda w: d.title(w) == "Plinnet old version text")
        self.assertEqual(note.windows(), [box], "the note must not show before the message")
        d.activate(box)
        d.key("Return")
        window = note.wait_window(predicate=lambda w: d.geometry(w) == e2e.START_PLACE)
        self.assertNotEqual(window, box)

        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(store), [record("OLD VERSION TEXT", "old text")])

    def test_a_reopened_note_killed_before_its_window_shows_stays_in_the_list(self):
        d = self.desktop
        # An older record holds the note at a message before its window, after the reopen step.
        home = self.new_home(["old text", record("B", "b")], IsNew=1)
        store = home.store
        note = self.start_note(home=home, wait=False)
        note.wait_window(predicate=lambda w: d.title(w) == "Plinnet old version text")
        note.signal(signal.SIGKILL)
        note.wait_exit()
        self.assertEqual(saved_notes(store), ["old text", record("B", "b")])

    def test_a_note_that_cannot_be_saved_stays_open(self):
        d = self.desktop
        home = self.new_home(Notes=32767)
        store = home.store
        note = self.start_note(home=home)
        self.type_into(note, "must not be lost")
        note.signal(signal.SIGTERM)
        box = note.wait_window(predicate=lambda w: w != note.window and d.title(w) == "Plinnet")
        self.assertTrue(note.alive())
        d.activate(box)
        d.key("Return")
        self.assertTrue(note.stays_alive(1))
        self.assertTrue(d.is_viewable(note.window))
        self.assertEqual(e2e.read_store(store)[key("Notes")], 32767)


class LostDisplayTest(unittest.TestCase):
    """The display going away under a note, as it does at many logouts before any signal."""

    def test_a_note_keeps_its_text_when_the_display_goes_away(self):
        clock = e2e.fixed_clock_env("2026-12-16 14:05:00")
        cases = {
            "new note": ([], [record("16.12.26 - 14:05", "typed before the end")]),
            "reopened note": ([record("Kept", "kept"), record("B", "b")],
                              [record("B", "b"), record("Kept", "kept")]),
        }
        for name, (saved, expected) in cases.items():
            with self.subTest(name), e2e.Desktop(tray=False, name="lost") as d:
                home = d.new_home()
                if saved:
                    e2e.seed_store(home.store, saved, IsNew=1)
                note = d.start_note(e2e.PLINNET, home=home, env=clock)
                if not saved:
                    blank = d.window_image(note.window)
                    d.activate(note.window)
                    d.type_text("typed before the end")
                    # The text has reached the note once it shows.
                    e2e.poll(lambda: d.window_image(note.window) != blank, what="the typed text")
                d.kill_display()
                note.wait_exit()
                self.assertEqual(saved_notes(home.store), expected, note.stderr())


if __name__ == "__main__":
    e2e.main()
