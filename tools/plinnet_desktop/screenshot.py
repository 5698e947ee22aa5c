# SPDX-License-Identifier: GPL-3.0-or-later
"""`python3 -m plinnet_desktop.screenshot PLINNET OUT.png`: the README's picture of a note, taken
from the real program on a new virtual desktop (scripts/take-screenshot.sh).

The note gets a fresh home, a fixed clock for its title and a few lines of text; the picture is
the note's window in a plain frame."""

import argparse
import os
import sys
import time

from .desktop import Desktop
from .env import fixed_clock_env
from .store import seed_store
from .wait import DesktopError

TEXT = "Call Anna about Saturday\nBuy: milk, bread, stamps\nReturn library books"
WHEN = "2026-12-16 09:30:00"
SIZE = (260, 120)   # the note's size in the picture, a little roomier than its default
YELLOW = 3          # the colour the note takes, as an index into the palette
BORDER = 12         # a frame of desktop colour around the note, in pixels
DESKTOP = "#5B7590"


def take(program, out):
    with Desktop(name="screenshot") as desktop:
        home = desktop.new_home()
        seed_store(home.store, Color=YELLOW)
        note = desktop.start_note(program, home=home, env=fixed_clock_env(WHEN))
        note.wait_geometry((8, 8, 200, 105))
        desktop.activate(note.window)
        desktop.type_text(TEXT)
        # Resized through the grip as a user would, so the text has room: the corner follows
        # the pointer, 3 pixels beyond it.
        x, y, _, _ = note.geometry()
        desktop.run(["xdotool", "mousemove", str(x + 195), str(y + 100), "mousedown", "1"])
        desktop.mouse_move(x + SIZE[0] - 3, y + SIZE[1] - 3)
        note.wait_geometry((x, y, *SIZE))
        desktop.run(["xdotool", "mouseup", "1"])
        # Away from the buttons, so none shows its hover face; the caret is then shown, too.
        desktop.mouse_move(600, 400)
        desktop.activate(note.window)
        time.sleep(1.0)
        x, y, w, h = note.geometry()
        shot = desktop.screenshot(os.path.join(desktop.root, "screen.png"))
        desktop.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage",
                     "-bordercolor", DESKTOP, "-border", str(BORDER), out])
        note.stop()
    return out


def main():
    parser = argparse.ArgumentParser(prog="screenshot", description=__doc__.splitlines()[0])
    parser.add_argument("plinnet")
    parser.add_argument("out")
    a = parser.parse_args()
    try:
        print(take(os.path.abspath(a.plinnet), os.path.abspath(a.out)))
    except DesktopError as e:
        return f"screenshot: {e}"
    return 0


if __name__ == "__main__":
    sys.exit(main())
