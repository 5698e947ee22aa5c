# SPDX-License-Identifier: GPL-3.0-or-later
"""Two homes over one sync folder, with notes open on both and no sync tool between them: a note
closed in one reaches the other's saved notes, a note reopened in one leaves the other's, and a
folder renamed away takes nothing out and is told on the note's notice line."""
import json
import os
import signal
import subprocess

import plinnet_e2e as e2e
from plinnet_desktop.detached import DetachedNote, notes_in
from plinnet_desktop.store import TITLE_CHARS
from plinnet_e2e import record, saved_notes

RUN_TIMEOUT = 120  # a generous limit for one command on a busy machine
# A step in the other home waits for the file system's word and a scan on a busy machine.
ACROSS = 60


def texts(store):
    """The texts of the saved notes, without their titles (a title comes back from the file's
    name, which a title's ':' does not keep)."""
    return [r[TITLE_CHARS:] for r in saved_notes(store)]


class SyncFolderTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = e2e.start_accessibility(cls.desktop)

    def run_plinnet(self, home, *args, display=False):
        env = self.desktop.home_env(home)
        if not display:
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
        result = subprocess.run([e2e.PLINNET, *args], env=env, capture_output=True,
                                timeout=RUN_TIMEOUT)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return result

    def synced_home(self, folder, notes=()):
        home = self.new_home(notes)
        self.run_plinnet(home, "--sync-folder", folder)
        return home

    def accessible_note(self, home):
        env = {"DBUS_SESSION_BUS_ADDRESS": self.bus, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        note = self.start_note(home=home, env=env)
        note.wait_geometry(e2e.START_PLACE)
        return note

    def shown_labels(self, note):
        env = {**self.desktop.home_env(note.home), "DBUS_SESSION_BUS_ADDRESS": self.bus}
        result = subprocess.run([e2e.ATSPI_PYTHON, e2e.ATSPI_TREE, str(note.pid)], env=env,
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            return []
        return [n["name"] for n in e2e.walk(json.loads(result.stdout))
                if n["role"] == "label" and n["showing"]]

    def reopen(self, home, number):
        """Saved note number of home reopened in a new note, as `plinnet --open` does; the note
        is ended after the test."""
        self.run_plinnet(home, "--open", str(number), display=True)
        [pid] = [p for p in notes_in(e2e.PLINNET, home) if p not in self.open_pids(home)]
        self.addCleanup(DetachedNote(self.desktop, pid).stop)

    def open_pids(self, home):
        return {n.pid for n in self.desktop.notes if n.home == home}

    def test_two_homes_follow_each_other_with_notes_open(self):
        folder = os.path.join(self.new_home(), "Sync", "notes")
        a = self.synced_home(folder, [record("Errands", "milk"), record("Plans", "walk")])
        b = self.synced_home(folder)
        self.assertEqual(texts(b.store), ["milk", "walk"])
        note_b = self.accessible_note(b)
        staying_a = self.start_note(home=a)

        # Closed in A: its file is written as it closes, and the note open in B takes it in.
        closing_a = self.start_note(home=a)
        self.type_into(closing_a, "from A")
        closing_a.signal(signal.SIGTERM)
        self.assertEqual(closing_a.wait_exit(), 0, closing_a.stderr())
        e2e.poll(lambda: texts(b.store) == ["milk", "walk", "from A"], timeout=ACROSS,
                 what="the note closed in A among B's saved notes")

        # Reopened in B: its file goes once its window is up, and the note open in A lets it go.
        self.reopen(b, 1)
        e2e.poll(lambda: "milk" not in texts(b.store), what="Errands out of B's list")
        e2e.poll(lambda: texts(a.store) == ["walk", "from A"], timeout=ACROSS,
                 what="the note reopened in B out of A's saved notes")

        # The folder renamed away: nothing leaves either list, and B's note says why.
        before_a, before_b = saved_notes(a.store), saved_notes(b.store)
        os.rename(folder, folder + ".away")
        told = e2e.poll(lambda: [t for t in self.shown_labels(note_b) if "is missing" in t],
                        timeout=ACROSS, what="B's notice line to tell of the missing folder")
        self.assertIn("The sync folder", told[0])
        self.assertIn("no saved note is taken out", told[0])
        self.assertEqual(saved_notes(b.store), before_b)
        self.assertEqual(saved_notes(a.store), before_a)
        # Back: the notice goes, and still nothing has left.
        os.rename(folder + ".away", folder)
        e2e.poll(lambda: not any("is missing" in t for t in self.shown_labels(note_b)),
                 timeout=ACROSS, what="B's notice line to clear as the folder is back")
        self.assertEqual(saved_notes(b.store), before_b)
        self.assertTrue(staying_a.alive())


if __name__ == "__main__":
    e2e.main()
