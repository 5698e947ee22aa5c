# SPDX-License-Identifier: GPL-3.0-or-later
"""A note on a screen at twice the pixel density (QT_SCALE_FACTOR=2): the same note in logical
pixels, twice as many device pixels, and faces drawn from their 2x artwork, not blown up."""
import os
import re
import subprocess

import plinnet_e2e as e2e

SCALE = 2
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources")
BACKGROUND = (2, 100)        # logical pixels from the note's corner: below the text area


def faces(width, height):
    """Where the layout rule puts each face in a note of width x height logical pixels:
    {artwork: (x, y, side)}, in logical pixels from the note's corner."""
    w, h = width * 15, height * 15
    return {"menu-idle": (1, 1, 16), "hide-idle": ((w - 720) // 15, 1, 16),
            "close-idle": ((w - 390) // 15, 1, 16),
            "grip": ((w - 120) // 15, (h - 120) // 15, 6)}


def artwork_over(name, colour):
    """The face's 2x artwork laid over the note's colour, as (r, g, b) row by row."""
    path = os.path.join(RESOURCES, "faces", f"{name}@2x.png")
    out = subprocess.run(["convert", path, "-background", "rgb(%d,%d,%d)" % colour, "-flatten",
                          "-depth", "8", "txt:-"], capture_output=True, text=True,
                         check=True).stdout
    return [tuple(int(v) for v in m.groups())
            for m in re.finditer(r"^\d+,\d+: \((\d+),(\d+),(\d+)", out, re.M)]


class HiDpiTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False}

    def start_sharp_note(self):
        note = self.start_note(env={"QT_SCALE_FACTOR": str(SCALE)})
        note.wait_geometry((16, 16, 400, 210))
        return note

    def assert_faces_sharp(self, note, width, height):
        d = self.desktop
        x0, y0, _, _ = note.geometry()
        colour = d.pixel(x0 + BACKGROUND[0] * SCALE, y0 + BACKGROUND[1] * SCALE)
        for name, (x, y, side) in faces(width, height).items():
            with self.subTest(face=name, size=(width, height)):
                expected = artwork_over(name, colour)
                self.assertEqual(len(expected), (side * SCALE) ** 2)
                shown = d.pixels(x0 + x * SCALE, y0 + y * SCALE, side * SCALE, side * SCALE)
                # Only the artwork's own colours, each where the 2x artwork has it; a face
                # blown up from 1x is blurred or blocky at its edges and fails here. One step
                # of rounding is allowed for the blending of its soft edge.
                wrong = [(i % (side * SCALE), i // (side * SCALE), s, e)
                         for i, (s, e) in enumerate(zip(shown, expected))
                         if max(abs(a - b) for a, b in zip(s, e)) > 2]
                self.assertEqual(wrong, [], f"{len(wrong)} pixels differ (x, y, shown, 2x art)")

    def test_opens_at_twice_the_size_with_sharp_faces(self):
        note = self.start_sharp_note()
        self.assert_faces_sharp(note, 200, 105)

    def test_grip_and_layout_stay_exact_in_logical_pixels(self):
        d = self.desktop
        note = self.start_sharp_note()
        gx, gy, side = faces(200, 105)["grip"]
        press = (16 + (gx + side // 2) * SCALE, 16 + (gy + side // 2) * SCALE)
        pointer = (8 + 250, 8 + 150)     # logical pixels on the screen
        release = (pointer[0] * SCALE, pointer[1] * SCALE)
        d.run(["xdotool", "mousemove", *map(str, press), "mousedown", "1"])
        for i in range(1, 9):
            d.run(["xdotool", "mousemove", str(press[0] + (release[0] - press[0]) * i // 8),
                   str(press[1] + (release[1] - press[1]) * i // 8)])
        d.run(["xdotool", "mouseup", "1"])
        # The corner stays 3 logical pixels beyond the pointer, whatever the scale.
        width, height = pointer[0] - 8 + 3, pointer[1] - 8 + 3
        note.wait_geometry((16, 16, width * SCALE, height * SCALE))
        self.assert_faces_sharp(note, width, height)


if __name__ == "__main__":
    e2e.main()
