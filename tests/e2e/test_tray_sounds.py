# SPDX-License-Identifier: GPL-3.0-or-later
"""The sounds of a note that starts, hides to the tray (trayer) and comes back, heard by a sound
server of the desktop's own that plays into a null sink and logs every stream."""
import os
import time

import plinnet_e2e as e2e


class TraySoundsTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"sound": True}

    def test_start_hide_and_restore_play_their_files_unless_switched_off(self):
        d = self.desktop
        here = os.path.dirname(e2e.PLINNET)
        OPEN, CLOSE = os.path.join(here, "OPEN.WAV"), os.path.join(here, "CLOSE.WAV")
        # Preferences, then what starting, hiding and restoring each play.
        cases = [
            ({}, [OPEN], [CLOSE], [OPEN]),
            ({"Playsound": 0}, [], [CLOSE], []),
            ({"Closesound": 0}, [OPEN], [], [OPEN]),
        ]
        for preferences, on_start, on_hide, on_restore in cases:
            with self.subTest(preferences=preferences):
                first = len(d.sounds_played())

                def played():
                    streams = d.sounds_played()[first:]
                    for s in streams:
                        self.assertEqual(s.get("application.process.binary"), "plinnet-sound", s)
                    return [os.path.realpath(s.get("media.filename", "")) for s in streams]

                def step(expected):
                    expected = [os.path.realpath(p) for p in expected]
                    try:
                        e2e.poll(lambda: played() == expected, what=f"the sounds {expected}")
                    except e2e.E2EError:
                        pass
                    self.assertEqual(played(), expected)

                home = self.new_home()
                e2e.write_preferences(home.config, preferences)
                note = self.start_note(home=home)
                step(on_start)
                d.activate(note.window)
                d.key("F4")
                icon = e2e.poll(lambda: d.tray_icon_windows(note.pid), what="the icon")[0]
                step(on_start + on_hide)
                d.click(icon, 5, 5)
                e2e.poll(lambda: d.is_viewable(note.window), what="the window back")
                step(on_start + on_hide + on_restore)
                # Nothing more comes, however late.
                time.sleep(1.0)
                step(on_start + on_hide + on_restore)
                note.stop()


if __name__ == "__main__":
    e2e.main()
