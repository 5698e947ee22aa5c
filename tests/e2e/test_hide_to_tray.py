# SPDX-License-Identifier: GPL-3.0-or-later
"""A note hidden to a real XEmbed tray (trayer) and brought back, and hiding on a desktop
without a tray. The note is hidden through its hide button."""
import collections

import plinnet_e2e as e2e
from plinnet_e2e import saved_notes

# The middle of the hide button, from the note's top-right corner.
HIDE = (-40, 9)
YELLOW = (255, 255, 128)  # palette entry 3, the window colour of a yellow note


def click_hide_button(desktop, note):
    """Clicks the hide button as a user's pointer does: across the title onto the idle face,
    which lights the hover face, then the click."""
    x, y, w, _ = note.geometry()
    desktop.run(["xdotool", "mousemove", str(x + 40), str(y + HIDE[1])])
    x += w + HIDE[0]
    y += HIDE[1]
    desktop.run(["xdotool", "mousemove", str(x), str(y)])
    desktop.run(["xdotool", "mousemove", str(x + 1), str(y), "click", "1"])


class TrayNoteCase(e2e.DesktopTestCase):

    def xdo(self, *args):
        self.desktop.run(["xdotool", *map(str, args)])

    def start_yellow_note(self):
        note = self.start_note(home=self.new_home(Color=3))
        note.wait_geometry(e2e.START_PLACE)
        return note

    def hide(self, note):
        d = self.desktop
        click_hide_button(d, note)
        icons = e2e.poll(lambda: d.tray_icon_windows(note.pid), what="the icon in the tray")
        e2e.poll(lambda: not d.is_viewable(note.window), what="the window to be unmapped")
        return icons


class HideToTrayTest(TrayNoteCase):

    def test_f4_and_hide_in_the_menu_hide_the_note(self):
        d = self.desktop
        # (Ctrl+Alt+F4 is the key table's too, but X turns it into a console switch.)
        for way in ("F4", "Shift+F4", "menu"):
            with self.subTest(way=way):
                note = self.start_yellow_note()
                d.activate(note.window)
                if way == "F4":
                    d.key("F4")
                elif way == "menu":
                    d.key("alt")
                    note.wait_window(predicate=lambda w: w != note.window and d.is_viewable(w))
                    d.key("Down", "Return")  # Hide, the first item
                else:
                    for k in ("shift", "F4"):
                        self.xdo("keydown", k)
                    for k in ("F4", "shift"):
                        self.xdo("keyup", k)
                e2e.poll(lambda: d.tray_icon_windows(note.pid), what="the icon in the tray")
                e2e.poll(lambda: not d.is_viewable(note.window), what="the window to go")
                note.stop()

    def test_hidden_note_docks_one_icon_of_its_colour_and_a_release_restores_it(self):
        d = self.desktop
        note = self.start_yellow_note()
        # Somewhere else and another size, so that coming back to the start place would show.
        self.xdo("windowmove", note.window, 300, 200)
        self.xdo("windowsize", note.window, 260, 150)
        before = note.wait_geometry((300, 200, 260, 150))

        icons = self.hide(note)
        self.assertEqual(len(icons), 1, icons)
        self.assertEqual(note.windows(), icons, "only the icon may stay mapped")
        x, y, w, h = d.geometry(icons[0])
        colours = collections.Counter(d.pixels(x, y, w, h))
        self.assertEqual(colours.most_common(1)[0][0], YELLOW, colours.most_common(3))

        self.xdo("mousemove", "--window", icons[0], 5, 5, "mousedown", 1)
        # The press alone brings nothing back (the note would do so at once).
        self.assertTrue(note.stays_alive(0.5))
        self.assertFalse(d.is_viewable(note.window), "restored on the press")
        self.xdo("mouseup", 1)
        e2e.poll(lambda: d.is_viewable(note.window), what="the window back after the release")
        self.assertEqual(note.geometry(), before)
        self.assertIn("_NET_WM_STATE_ABOVE", d.wm_state(note.window))
        e2e.poll(lambda: not d.tray_icon_windows(note.pid), what="the icon to leave the tray")
        # The keyboard is in the text again.
        d.type_text("back")
        note.signal()
        self.assertEqual(note.wait_exit(), 0)
        self.assertEqual(saved_notes(note.store_path())[0][30:], "back")

    def test_close_in_the_tray_menu_saves_and_leaves_no_icon(self):
        d = self.desktop
        note = self.start_yellow_note()
        d.activate(note.window)
        d.type_text("from the tray")
        icon = self.hide(note)[0]
        d.click(icon, 5, 5, button=3)
        menu = note.wait_window(predicate=lambda w: w not in (icon, note.window))
        # Close is the last item; Up from no item goes to it.
        d.key("Up", "Return")
        self.assertEqual(note.wait_exit(), 0)
        self.assertFalse(d.is_viewable(menu))
        self.assertEqual(note.windows(), [])
        self.assertEqual([r[30:] for r in saved_notes(note.store_path())], ["from the tray"])

    def test_note_ended_from_outside_while_hidden_saves(self):
        d = self.desktop
        note = self.start_yellow_note()
        d.activate(note.window)
        d.type_text("ended while hidden")
        self.hide(note)
        note.signal()
        self.assertEqual(note.wait_exit(), 0)
        self.assertEqual(note.windows(), [])
        self.assertEqual([r[30:] for r in saved_notes(note.store_path())], ["ended while hidden"])



class TrayGoesAwayTest(TrayNoteCase):
    """On a desktop of its own, since it ends the tray host."""

    def test_tray_that_goes_away_gives_the_window_back(self):
        d = self.desktop
        note = self.start_yellow_note()
        self.hide(note)
        d.stop_tray()
        e2e.poll(lambda: d.is_viewable(note.window), what="the window back without a tray")
        self.assertIn("the system tray went away", note.stderr())


class NoTrayHostTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False}

    def test_hide_without_a_tray_leaves_the_window_shown_and_says_why_once(self):
        d = self.desktop
        note = self.start_note()
        note.wait_geometry(e2e.START_PLACE)
        for attempt in (1, 2):
            click_hide_button(d, note)
            if attempt == 1:
                box = note.wait_window(
                    predicate=lambda w: w != note.window and d.title(w) == "Plinnet")
                self.assertTrue(d.is_viewable(note.window), "hidden without a tray")
                d.activate(box)
                d.key("Return")
                e2e.poll(lambda: not d.is_viewable(box), what="the message to close")
        e2e.poll(lambda: note.stderr().count("no system tray") == 2, what="the second hide")
        self.assertTrue(note.stays_alive(0.5))
        self.assertEqual(note.windows(), [note.window])
        self.assertEqual(note.stderr().count("no system tray"), 2)


if __name__ == "__main__":
    e2e.main()
