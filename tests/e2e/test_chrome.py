# SPDX-License-Identifier: GPL-3.0-or-later
"""The note's own frame on a real display and window manager: moving, the grip, the default
size, the buttons' hover faces and the title's focus colour."""
import subprocess

import plinnet_e2e as e2e

START = e2e.START_PLACE
# Places inside a note at the opening size, in pixels from its top-left corner.
TITLE = (30, 8)
BACKGROUND = (2, 100)        # below the text area, left of the grip
GRIP = (195, 100)            # the middle of the grip
CLOSE, HIDE, MENU = (182, 9), (160, 9), (9, 9)
FACE = 16
# The window manager starts moving only after the pointer has moved a little; the window trails
# the pointer by that much at most.
TRAIL = 3


class ChromeTest(e2e.DesktopTestCase):

    def xdo(self, *args):
        self.desktop.run(["xdotool", *map(str, args)])

    def drag(self, start, end, button, steps=8):
        """Presses at start, moves in small steps to end and releases there. The first step is
        the few pixels a hand moves before the window does."""
        (x0, y0), (x1, y1) = start, end
        self.xdo("mousemove", x0, y0, "mousedown", button)
        self.xdo("mousemove", x0 + 2, y0 + 1)
        for i in range(1, steps + 1):
            self.xdo("mousemove", x0 + (x1 - x0) * i // steps, y0 + (y1 - y0) * i // steps)
        self.xdo("mouseup", button)

    def at(self, note, place):
        x, y, _, _ = note.geometry()
        return x + place[0], y + place[1]

    def wait_near(self, note, expected, slack):
        e2e.poll(lambda: note.geometry()[2:] == expected[2:] and all(
            abs(g - w) <= slack for g, w in zip(note.geometry()[:2], expected[:2])),
            what=f"a geometry near {expected}, last {note.geometry()}")

    def test_title_and_background_drag_the_note_with_left_and_right_button(self):
        note = self.start_note()
        note.wait_geometry(START)
        for place, button, delta in ((TITLE, 1, (120, 70)), (BACKGROUND, 3, (-60, 40)),
                                     (BACKGROUND, 1, (30, 90)), (TITLE, 3, (-50, -80))):
            with self.subTest(place=place, button=button):
                before = note.geometry()
                start = self.at(note, place)
                end = (start[0] + delta[0], start[1] + delta[1])
                self.drag(start, end, button)
                expected = (before[0] + delta[0], before[1] + delta[1], 200, 105)
                self.wait_near(note, expected, TRAIL)
                # The move ended with the release: the pointer moves on alone.
                moved = note.geometry()
                self.xdo("mousemove", end[0] + 100, end[1] + 60)
                self.xdo("mousemove", end[0] + 120, end[1] + 70)
                self.assertEqual(note.geometry(), moved)

    def test_right_click_on_the_title_or_background_opens_the_note_menu_at_the_pointer(self):
        d = self.desktop
        note = self.start_note()
        note.wait_geometry(START)

        def menu_on_right_click(place):
            x, y = self.at(note, place)
            self.xdo("mousemove", x, y, "click", 3)
            menu = note.wait_window(predicate=lambda w: w != note.window)
            geometry = d.geometry(menu)
            d.key("Escape")
            e2e.poll(lambda: not d.is_viewable(menu), what="the menu to close")
            return (x, y), geometry

        for place in (TITLE, BACKGROUND):
            with self.subTest(place=place):
                pointer, menu = menu_on_right_click(place)
                self.assertEqual(menu[:2], pointer)
                self.assertEqual(note.geometry(), START, "a right click moved the note")
        # The text keeps its own menu of editing commands, which is another menu.
        _, edit_menu = menu_on_right_click((60, 50))
        self.assertNotEqual(edit_menu[2:], menu[2:])

    def test_pressing_the_text_or_a_button_does_not_move_the_note(self):
        note = self.start_note()
        note.wait_geometry(START)
        for place in ((60, 50), MENU):
            x, y = self.at(note, place)
            self.drag((x, y), (x + 80, y + 60), 1)
        # A drag by the title afterwards shows the earlier events were all handled.
        x, y = self.at(note, TITLE)
        self.drag((x, y), (x + 40, y + 40), 1)
        self.wait_near(note, (48, 48, 200, 105), TRAIL)

    def test_grip_follows_the_pointer_down_to_the_smallest_size_until_release(self):
        note = self.start_note()
        note.wait_geometry(START)
        self.xdo("mousemove", *self.at(note, GRIP), "mousedown", 1)
        # The bottom-right corner stays 3 pixels beyond the pointer.
        self.xdo("mousemove", 250, 180)
        note.wait_geometry((8, 8, 245, 175))
        self.xdo("mousemove", 0, 0)
        note.wait_geometry((8, 8, 79, 37))
        # Far outside the window, where the release must still reach the grip.
        self.xdo("mousemove", 600, 500)
        note.wait_geometry((8, 8, 595, 495))
        self.xdo("mouseup", 1)
        self.xdo("mousemove", 300, 200)
        self.xdo("mousemove", 310, 210)
        # Another drag shows the released grip no longer resizes.
        x, y = self.at(note, TITLE)
        self.drag((x, y), (x + 20, y + 14), 1)
        self.wait_near(note, (28, 22, 595, 495), TRAIL)

    def test_double_click_on_the_title_sets_the_default_size_in_place(self):
        note = self.start_note()
        note.wait_geometry(START)
        x, y = self.at(note, BACKGROUND)
        self.xdo("mousemove", x, y, "click", "--repeat", 2, "--delay", 60, 1)
        x, y = self.at(note, TITLE)
        self.drag((x, y), (x + 100, y + 50), 1)
        self.wait_near(note, (108, 58, 200, 105), TRAIL)
        placed = note.geometry()

        self.xdo("mousemove", *self.at(note, TITLE), "click", "--repeat", 2, "--delay", 60, 1)
        note.wait_geometry((placed[0], placed[1], 202, 107))

    def face(self, note, place):
        x, y = self.at(note, place)
        return self.desktop.pixels(x - 8, y - 8, FACE, FACE)

    def test_buttons_light_up_under_the_pointer_and_the_close_face_closes(self):
        note = self.start_note()
        note.wait_geometry(START)
        self.xdo("mousemove", 500, 400)
        for place in (MENU, HIDE, CLOSE):
            with self.subTest(place=place):
                idle = self.face(note, place)
                self.xdo("mousemove", *self.at(note, place))
                e2e.poll(lambda: self.face(note, place) != idle, what="the hover face")
                # Over the title all hover faces go.
                self.xdo("mousemove", *self.at(note, TITLE))
                e2e.poll(lambda: self.face(note, place) == idle, what="the idle face again")
        self.xdo("mousemove", *self.at(note, CLOSE))
        self.xdo("mousemove", *self.at(note, (CLOSE[0] + 1, CLOSE[1])))
        self.xdo("click", 1)
        self.assertEqual(note.wait_exit(), 0)

    def test_a_release_of_either_button_over_the_menu_button_opens_the_menu(self):
        d = self.desktop
        for button in (1, 3):
            with self.subTest(button=button):
                note = self.start_note()
                note.wait_geometry(START)
                self.xdo("mousemove", *self.at(note, MENU))
                self.xdo("mousemove", *self.at(note, (MENU[0] + 1, MENU[1])))
                self.xdo("click", button)
                menu = note.wait_window(predicate=lambda w: w != note.window and
                                        d.is_viewable(w))
                x, y, _, _ = d.geometry(menu)
                # The menu opens where the pointer was released over the face.
                self.assertLess(abs(x - (8 + MENU[0] + 1)), FACE)
                self.assertLess(abs(y - (8 + MENU[1])), FACE)
                d.key("Escape")
                note.stop()

    def test_title_turns_silver_while_another_window_has_the_focus(self):
        note = self.start_note()
        note.wait_geometry(START)
        d = self.desktop

        def title():
            return set(d.pixels(8 + 24, 8 + 3, 80, 13))

        e2e.poll(lambda: (0, 0, 0) in title(), what="black title pixels")
        other = subprocess.Popen(["xmessage", "-geometry", "+400+300", "another window"],
                                 env=d.base_env(), stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL)
        self.addCleanup(other.wait)
        self.addCleanup(other.kill)
        window = e2e.poll(lambda: d.run(["xdotool", "search", "--onlyvisible", "--class",
                                         "Xmessage"], check=False).split(),
                          e2e.START_TIMEOUT, "the xmessage window to show")
        d.activate(int(window[0]))
        e2e.poll(lambda: (192, 192, 192) in title() and (0, 0, 0) not in title(),
                 what="silver title pixels")
        d.activate(note.window)
        e2e.poll(lambda: (0, 0, 0) in title(), what="black title pixels again")


if __name__ == "__main__":
    e2e.main()
