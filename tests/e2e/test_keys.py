# SPDX-License-Identifier: GPL-3.0-or-later
"""The note's keys and menu on a real X server: keys act on release, once however long they are
held, and the commands they run reach the store and the process list."""
import os
import signal

import plinnet_e2e as e2e
from plinnet_e2e import record, saved_notes


def plinnet_pids(home):
    """Pids of the plinnet processes living in home, whoever started them."""
    program = os.path.realpath(e2e.PLINNET)
    pids = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != program:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                env = f.read().split(b"\0")
        except OSError:
            continue
        if f"HOME={home}".encode() in env:
            pids.append(int(entry))
    return pids


class KeysTest(e2e.DesktopTestCase):
    # Nothing here reaches the tray yet.
    DESKTOP_OPTIONS = {"tray": False}

    def start_written_note(self, text, **kw):
        note = self.start_note(**kw)
        note.wait_geometry(e2e.START_PLACE)
        self.type_into(note, text)
        return note

    def menu_window(self, note):
        d = self.desktop
        return note.wait_window(predicate=lambda w: w != note.window and d.is_viewable(w))

    def test_alt_opens_the_menu_over_the_corner_and_esc_gives_the_text_back(self):
        d = self.desktop
        home = self.new_home()
        note = self.start_written_note("before", home=home)
        d.key("alt")
        menu = self.menu_window(note)
        x, y, _, _ = d.geometry(menu)
        self.assertEqual((x, y), (8 + 2, 8 + 2))
        d.key("Escape")
        e2e.poll(lambda: not d.is_viewable(menu), what="the menu to close")
        d.type_text(" after")
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        [saved] = saved_notes(home.store)
        self.assertEqual(saved[30:], "before after")

    def test_alt_in_a_chord_opens_no_menu_and_every_key_reaches_the_text(self):
        d = self.desktop
        home = self.new_home()
        clock = e2e.fixed_clock_env("2026-12-16 14:05:00")
        note = self.start_written_note("a", home=home, env=clock)
        # Two layouts, switched by Alt+Shift as on many German and Russian desktops.
        d.run(["setxkbmap", "-layout", "us,de", "-option", "grp:alt_shift_toggle"])
        self.addCleanup(d.run, ["setxkbmap", "-layout", "us", "-option", ""])
        xdo = lambda *a: d.run(["xdotool", *map(str, a)])  # noqa: E731
        xdo("keydown", "Alt_L", "keydown", "Shift_L", "keyup", "Shift_L", "keyup", "Alt_L")
        d.type_text("b")
        # The other order switches back.
        xdo("keydown", "Shift_L", "keydown", "Alt_L", "keyup", "Alt_L", "keyup", "Shift_L")
        d.type_text("c")
        # The window manager moves a window dragged with Alt held.
        x, y, _, _ = note.geometry()
        xdo("mousemove", x + 100, y + 50, "keydown", "Alt_L", "mousedown", 1)
        xdo("mousemove", x + 130, y + 70)
        xdo("mousemove", x + 160, y + 90, "mouseup", 1, "keyup", "Alt_L")
        d.type_text("d")
        self.wait_for_draft(note, record("16.12.26 - 14:05", "abcd"))
        self.assertEqual([w for w in note.windows() if w != note.window], [],
                         "a menu opened")
        # A lone tap still opens it.
        d.key("alt")
        self.menu_window(note)

    def test_alt_opens_the_menu_after_keys_let_go_in_any_order(self):
        d = self.desktop
        note = self.start_written_note("a")
        xdo = lambda *a: d.run(["xdotool", *map(str, a)])  # noqa: E731

        def alt_opens_the_menu():
            d.key("alt")
            menu = self.menu_window(note)
            d.key("Escape")
            e2e.poll(lambda: not d.is_viewable(menu), what="the menu to close")
        # Typed as fast hands type: "!" goes down as Shift+1 and comes up as 1.
        xdo("keydown", "Shift_L", "keydown", "1", "keyup", "Shift_L", "keyup", "1")
        alt_opens_the_menu()
        # A key let go while another program holds the keyboard for a moment (a window
        # manager's key binding, a screenshot tool): its release goes there.
        xdo("keydown", "b")
        d.release_during_grab(ord("b"))
        alt_opens_the_menu()

    def test_chords_let_go_modifier_first_act_as_pressed(self):
        home = self.new_home()
        clock = e2e.fixed_clock_env("2026-12-16 14:05:00")
        note = self.start_written_note("soon gone", home=home, env=clock)
        d = self.desktop
        xdo = lambda *a: d.run(["xdotool", *map(str, a)])  # noqa: E731
        # Shift+Del and Alt+F4, each modifier let go before its key, as `xdotool key` does too.
        xdo("keydown", "Shift_L", "keydown", "Delete", "keyup", "Shift_L", "keyup", "Delete")
        d.type_text("kept")
        xdo("keydown", "Alt_L", "keydown", "F4", "keyup", "Alt_L", "keyup", "F4")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store), [record("16.12.26 - 14:05", "kept")])

    def test_f2_held_for_a_second_starts_one_note(self):
        d = self.desktop
        home = self.new_home()
        note = self.start_written_note("", home=home)
        self.addCleanup(lambda: [os.kill(pid, signal.SIGKILL) for pid in plinnet_pids(home)
                                 if pid != note.pid])
        # The X server repeats a held key: the note hears many presses, or press and release
        # pairs, before the last release.
        d.run(["xdotool", "keydown", "F2"])
        d.run(["sleep", "1"])
        d.run(["xdotool", "keyup", "F2"])
        e2e.poll(lambda: len(plinnet_pids(home)) > 1, what="a new note to start")
        # Any further copy would have been started by now, at the latest with the release.
        self.assertTrue(note.stays_alive(2))
        new = [pid for pid in plinnet_pids(home) if pid != note.pid]
        self.assertEqual(len(new), 1, f"new notes: {new}")

    def test_alt_f4_closes_and_keeps_the_text(self):
        home = self.new_home()
        clock = e2e.fixed_clock_env("2026-12-16 14:05:00")
        note = self.start_written_note("kept by Alt+F4", home=home, env=clock)
        self.desktop.chord("alt", "F4")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store),
                         [record("16.12.26 - 14:05", "kept by Alt+F4")])

    def test_shift_del_then_alt_f4_saves_nothing(self):
        home = self.new_home()
        note = self.start_written_note("soon gone", home=home)
        self.desktop.chord("shift", "Delete")
        self.desktop.chord("alt", "F4")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store), [])

    def test_f3_renames_the_note_that_alt_f4_then_keeps(self):
        d = self.desktop
        home = self.new_home()
        note = self.start_written_note("renamed body", home=home)
        d.key("F3")
        dialog = note.wait_window(predicate=lambda w: d.title(w) == "Rename")
        d.activate(dialog)
        d.type_text("Shopping")
        d.key("Return")
        e2e.poll(lambda: not d.is_viewable(dialog), what="the rename dialog to close")
        d.activate(note.window)
        d.chord("alt", "F4")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store),
                         [record("Shopping", "renamed body")])


if __name__ == "__main__":
    e2e.main()
