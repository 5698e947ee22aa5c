# SPDX-License-Identifier: GPL-3.0-or-later
"""Two computers, A and B, each a home of its own on one desktop, whose sync folders two real
Syncthing daemons carry between them: a note closed on A is listed on B, reopened on B it leaves
A, a note changed on both while they were apart is kept twice on both, and a folder gone from A
while B deletes everything takes no note out of A and is told on A's notice line."""
import os
import signal
import tempfile
import unittest

import plinnet_e2e as e2e
# The same two homes with no sync tool between them: their helpers serve here too (imported as
# a module, so that its tests do not run again here).
import test_sync_folder as without_tool
from plinnet_desktop.detached import DetachedNote, notes_in
from plinnet_desktop.syncthing import SyncPair, unavailable_reason
from plinnet_e2e import record, saved_notes
from test_sync_folder import texts

# From one computer's folder to the other's list: the note's step, Syncthing's watcher, the
# transfer and the other note's step, each of which a busy machine may hold up for seconds.
ACROSS = 90


def note_files(folder):
    return sorted(n for n in os.listdir(folder) if n.endswith(".txt"))


class SyncthingTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False}

    @classmethod
    def setUpClass(cls):
        reason = unavailable_reason()
        if reason:
            raise unittest.SkipTest(reason)
        super().setUpClass()
        cls.bus = e2e.start_accessibility(cls.desktop)

    def start_computers(self, notes_a=()):
        """Computer A (its store seeded with notes_a) and computer B, each with its sync folder
        set from the command line, and the pair carrying the one to the other: B's list holds
        A's notes on return."""
        self.home_a, self.home_b = self.new_home(notes_a), self.new_home()
        self.folder_a = os.path.join(self.home_a, "Sync", "notes")
        self.folder_b = os.path.join(self.home_b, "Sync", "notes")
        self.run_plinnet(self.home_a, "--sync-folder", self.folder_a)
        self.assertEqual(len(note_files(self.folder_a)), len(notes_a))
        scratch = tempfile.mkdtemp(prefix="syncthing-", dir=self.desktop.root)
        self.pair = SyncPair(scratch, self.folder_a, self.folder_b)
        self.addCleanup(self.pair.stop)
        self.pair.start()
        self.run_plinnet(self.home_b, "--sync-folder", self.folder_b)
        self.assertEqual(texts(self.home_b.store), texts(self.home_a.store))

    run_plinnet = without_tool.SyncFolderTest.run_plinnet
    # A blank note open in a home, which keeps its list up with the folder, read over AT-SPI.
    watching_note = without_tool.SyncFolderTest.accessible_note
    shown_labels = without_tool.SyncFolderTest.shown_labels

    def reopen(self, home, number):
        """Saved note number of home reopened in a new note by `plinnet --open`, which returns
        once it shows; the note is ended after the test."""
        before = set(notes_in(e2e.PLINNET, home))
        self.run_plinnet(home, "--open", str(number), display=True)
        # A program the new note starts is a copy of plinnet until its exec: it soon is not.
        found = []

        def one_new():
            found[:] = [p for p in notes_in(e2e.PLINNET, home) if p not in before]
            return len(found) == 1
        try:
            e2e.poll(one_new, what=f"one note more in {home} after --open")
        except e2e.E2EError as e:
            raise e2e.E2EError(f"{e}; new: {found}") from None
        note = DetachedNote(self.desktop, found[0])
        self.addCleanup(note.stop)
        note.wait_window()
        return note

    def change_and_close(self, note, typed):
        """Types into a reopened note (at the start of its text, where its cursor is) and
        closes it; returns once it has ended."""
        self.desktop.activate(note.window)
        self.desktop.type_text(typed)
        note.signal(signal.SIGTERM)
        note.wait_gone()

    def wait_for_texts(self, home, expected, what):
        """Waits until home's saved notes hold the texts expected, in any order."""
        last = []

        def holds():
            last[:] = texts(home.store)
            return sorted(last) == sorted(expected)
        try:
            e2e.poll(holds, timeout=ACROSS, what=what)
        except e2e.E2EError as e:
            status = self.run_plinnet(home, "--sync-status").stdout.decode().strip()
            raise e2e.E2EError(f"{e}; the list holds {last}; --sync-status: {status}") from None

    def test_a_note_saved_on_a_is_listed_on_b_and_reopened_on_b_leaves_a(self):
        # One note more, which stays: a folder that loses the last of its files waits.
        self.start_computers([record("Errands", "milk")])
        self.watching_note(self.home_a)
        self.watching_note(self.home_b)

        # Started on A, typed into and closed: its file goes to B, and B's open note lists it.
        note = self.start_note(home=self.home_a)
        self.type_into(note, "made on A")
        self.desktop.run(["wmctrl", "-i", "-c", hex(note.window)])
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(texts(self.home_a.store), ["milk", "made on A"])
        self.wait_for_texts(self.home_b, ["milk", "made on A"], "the note closed on A in B's list")

        # Reopened on B: out of B's list once its window is up, and so out of B's folder and A's.
        reopened = self.reopen(self.home_b, texts(self.home_b.store).index("made on A") + 1)
        self.wait_for_texts(self.home_b, ["milk"], "the reopened note out of B's list")
        self.wait_for_texts(self.home_a, ["milk"], "the note reopened on B out of A's list")
        self.pair.wait_in_sync()
        self.assertEqual(note_files(self.folder_a), ["Errands.txt"])

        # Closed on B with more text: back in both lists, with that text.
        self.change_and_close(reopened, "Seen on B: ")
        [text] = [t for t in texts(self.home_b.store) if t != "milk"]
        self.assertIn("made on A", text)
        self.assertIn("Seen on B: ", text)
        self.wait_for_texts(self.home_a, ["milk", text], "the note closed on B back in A's list")

    def test_a_note_changed_on_both_while_apart_is_kept_twice_on_both(self):
        self.start_computers([record("Plan", "the first draft")])
        self.watching_note(self.home_a)
        self.watching_note(self.home_b)

        # Apart: the same saved note reopened and closed with another text on each. The texts
        # differ in length: a file replaced by another of the same size and the same whole
        # second of its time is not read again by the step.
        self.pair.pause("b")
        changed = []
        for home, typed in ((self.home_a, "Changed on A: "), (self.home_b, "Changed on B too: ")):
            self.change_and_close(self.reopen(home, 1), typed)
            [text] = texts(home.store)
            self.assertIn(typed, text)
            changed.append(text)

        # Together again: Syncthing keeps one text in the note's file and the other in a
        # conflict copy, and each is a note on both sides. Nothing merged, nothing dropped.
        self.pair.resume("b")
        self.pair.wait_in_sync()
        self.assertEqual(len(self.pair.conflicts("a")), 1, note_files(self.folder_a))
        self.wait_for_texts(self.home_a, changed, "both texts in A's list")
        self.wait_for_texts(self.home_b, changed, "both texts in B's list")
        self.pair.wait_in_sync()
        self.assertEqual(len(note_files(self.folder_a)), 2, note_files(self.folder_a))

    def test_a_folder_gone_from_a_while_b_deletes_all_takes_nothing_out_of_a(self):
        notes = [record("Errands", "milk"), record("Plans", "walk the dog")]
        self.start_computers(notes)
        note_a = self.watching_note(self.home_a)
        note_b = self.watching_note(self.home_b)
        self.assertEqual(texts(self.home_b.store), ["milk", "walk the dog"])

        # A's folder renamed away: Syncthing on A no longer finds it, and A's note says so.
        os.rename(self.folder_a, self.folder_a + ".away")
        told = e2e.poll(lambda: [t for t in self.shown_labels(note_a) if "sync folder" in t],
                        timeout=ACROSS, what="A's notice line to tell of its sync folder")
        self.assertIn("no saved note is taken out", told[0])
        e2e.poll(lambda: self.pair.rest("a", "GET", "/rest/db/status",
                                        {"folder": self.pair.folder_id}).get("state") == "error",
                 timeout=ACROSS, what="Syncthing on A to find its folder gone")

        # Delete All on B: Hide, New Note, Saved Notes, then its first item, and Yes.
        d = self.desktop
        d.activate(note_b.window)
        d.key("alt")
        note_b.wait_window(predicate=lambda w: w != note_b.window)
        d.key("Down", "Down", "Down", "Right", "Return")
        box = note_b.wait_window(predicate=lambda w: w != note_b.window
                                 and d.title(w) == "Plinnet")
        d.activate(box)
        d.key("Return")
        self.wait_for_texts(self.home_b, [], "Delete All to empty B's list")
        self.assertEqual(note_files(self.folder_b), [])
        # Syncthing on B has the deletions in its index, for A to take once it can.
        e2e.poll(lambda: self.pair.rest("b", "GET", "/rest/db/status",
                                        {"folder": self.pair.folder_id}).get("localFiles") == 0,
                 timeout=ACROSS, what="Syncthing on B to know the files deleted")

        # A keeps every note, its note still tells why, and --sync-status says the mirror waits.
        self.assertEqual(saved_notes(self.home_a.store), notes)
        self.assertTrue(any("no saved note is taken out" in t
                            for t in self.shown_labels(note_a)), self.shown_labels(note_a))
        status = self.run_plinnet(self.home_a, "--sync-status").stdout.decode()
        self.assertIn("Waiting: ", status)
        self.assertEqual(saved_notes(self.home_a.store), notes)
        self.assertEqual(note_files(self.folder_a + ".away"), ["Errands.txt", "Plans.txt"])


if __name__ == "__main__":
    e2e.main()
