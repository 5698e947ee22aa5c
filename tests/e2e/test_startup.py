# SPDX-License-Identifier: GPL-3.0-or-later
"""A started note: where it stands, how the window manager treats it, and a store it cannot open."""
import os
import signal

import plinnet_e2e as e2e


class StartupTest(e2e.DesktopTestCase):

    def test_note_is_a_small_undecorated_window_on_top_at_the_start_place(self):
        note = self.start_note()
        d = self.desktop
        note.wait_geometry(e2e.START_PLACE)
        self.assertIn("_NET_WM_STATE_ABOVE", d.wm_state(note.window))
        # A utility window gets no taskbar entry.
        self.assertEqual(d.window_types(note.window)[0], "_NET_WM_WINDOW_TYPE_UTILITY")
        self.assertEqual(d.frame_extents(note.window), (0, 0, 0, 0))
        self.assertEqual(note.windows(), [note.window], "a note maps exactly one window")
        self.assertTrue(note.stays_alive(3), f"the note ended: {note.stderr()!r}")
        self.assertTrue(d.is_viewable(note.window))

    def test_notes_with_their_own_homes_each_create_their_store(self):
        first, second = self.start_note(), self.start_note()
        for note in (first, second):
            note.wait_geometry(e2e.START_PLACE)
            e2e.poll(lambda: os.path.exists(note.store_path()), what=f"{note.store_path()}")
            self.assertEqual(os.stat(note.store_path()).st_mode & 0o777, 0o600)
            self.assertEqual(os.stat(os.path.dirname(note.store_path())).st_mode & 0o777, 0o700)

    def test_a_store_that_cannot_be_opened_ends_the_note_with_a_message(self):
        # The message ends the note once read, or once the note is ended from outside (a
        # logout, `kill`): status 1 either way, and nothing said beyond why.
        d = self.desktop
        for ended_by in ("Return", "SIGTERM"):
            with self.subTest(ended_by=ended_by):
                home = self.new_home()
                blocker = os.path.join(home, "not-a-folder")
                with open(blocker, "w") as f:
                    f.write("user data\n")
                note = self.start_note(home=home, env={"XDG_DATA_HOME": blocker}, wait=False)

                box = note.wait_window(
                    predicate=lambda w: w != note.window and d.title(w) == "Plinnet")
                self.assertNotEqual(d.geometry(box)[:2], (8, 8), "the note window must not show")
                self.assertEqual(note.windows(), [box])
                if ended_by == "SIGTERM":
                    note.signal(signal.SIGTERM)
                else:
                    d.activate(box)
                    d.key("Return")

                self.assertEqual(note.wait_exit(), 1)
                lines = [l for l in note.stderr().splitlines() if l.startswith("plinnet: ")]
                self.assertEqual(len(lines), 1, note.stderr())
                self.assertIn("cannot open its notes store", lines[0])
                with open(blocker) as f:
                    self.assertEqual(f.read(), "user data\n",
                                     "the blocking file must stay untouched")



class TwoMonitorsTest(e2e.DesktopTestCase):
    """Two monitors side by side, made with xrandr --setmonitor inside one output."""

    DESKTOP_OPTIONS = {"size": "2048x768x24", "tray": False, "name": "monitors",
                       "monitors": ((0, 0, 1024, 768), (1024, 0, 1024, 768))}
    RIGHT_MIDDLE = (1024 + 512, 384)

    def assert_centred_on_the_right_monitor(self, window):
        x, y, width, height = self.desktop.geometry(window)
        middle = (x + width // 2, y + height // 2)
        self.assertTrue(all(abs(m - r) <= 1 for m, r in zip(middle, self.RIGHT_MIDDLE)),
                        f"{self.desktop.title(window)!r} at {(x, y, width, height)}")

    def test_note_and_its_dialogs_open_on_the_monitor_with_the_pointer(self):
        d = self.desktop
        d.mouse_move(1500, 500)
        note = self.start_note(home=self.new_home(notes=[e2e.record("Kept", "kept text")]))
        note.wait_geometry((1024 + 8, 8, 200, 105))
        d.activate(note.window)
        d.key("F3")
        dialog = note.wait_window(predicate=lambda w: d.title(w) == "Rename")
        self.assert_centred_on_the_right_monitor(dialog)
        d.activate(dialog)
        d.key("Escape")
        e2e.poll(lambda: not d.is_viewable(dialog), what="the rename dialog to close")

        # Delete All in the saved notes asks first: Hide, New, Saved Notes, then its first item.
        d.activate(note.window)
        d.key("alt")
        note.wait_window(predicate=lambda w: w not in (note.window, dialog))
        d.key("Down", "Down", "Down", "Right", "Return")
        box = note.wait_window(predicate=lambda w: w != note.window and d.title(w) == "Plinnet")
        self.assert_centred_on_the_right_monitor(box)
        d.activate(box)
        d.key("Escape")
        e2e.poll(lambda: not d.is_viewable(box), what="the question to close")
        self.assertEqual(len(e2e.saved_notes(note.store_path())), 1, "No deleted the notes")


if __name__ == "__main__":
    e2e.main()
