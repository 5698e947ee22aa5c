# SPDX-License-Identifier: GPL-3.0-or-later
"""A note in a Wayland session: through XWayland when an X server is there (the virtual X display
stands in for it), as a Wayland client of a headless weston when none is, or when the user asks
for Wayland."""
import os
import shutil
import subprocess

import plinnet_e2e as e2e


class WaylandSessionTest(e2e.DesktopTestCase):

    DESKTOP_OPTIONS = {"tray": False}

    def setUp(self):
        super().setUp()
        self.home = self.new_home()

    def session_env(self, **extra):
        """A Wayland session's environment on the test desktop, with no platform chosen."""
        env = self.desktop.home_env(self.home)
        del env["QT_QPA_PLATFORM"]
        env["XDG_SESSION_TYPE"] = "wayland"
        env.update(extra)
        return {k: v for k, v in env.items() if v is not None}

    def start_weston(self):
        """A headless weston for this test; returns its socket's name."""
        if shutil.which("weston") is None:
            raise e2e.E2EError("weston is not installed: run scripts/install-deps.sh")
        runtime = self.desktop.home_env(self.home)["XDG_RUNTIME_DIR"]
        socket = "plinnet-wayland"
        log = open(os.path.join(self.home, "weston.log"), "wb")
        self.addCleanup(log.close)
        env = {**self.desktop.base_env(), "XDG_RUNTIME_DIR": runtime}
        weston = subprocess.Popen(["weston", "--backend=headless-backend.so", f"--socket={socket}",
                                   "--idle-time=0", "--shell=desktop-shell.so"], env=env,
                                  stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
        self.addCleanup(lambda: (weston.terminate(), weston.wait(10)))
        e2e.poll(lambda: weston.poll() is None and os.path.exists(os.path.join(runtime, socket)),
                 e2e.START_TIMEOUT, "weston to open its socket")
        return socket

    def note(self, env):
        return e2e.Note(self.desktop, e2e.PLINNET, self.home, env)

    def test_with_an_x_server_the_note_takes_it_and_keeps_its_place_on_top(self):
        # A real compositor: Qt alone would take it, and the note would lose its place.
        socket = self.start_weston()
        note = self.note(self.session_env(WAYLAND_DISPLAY=socket))
        note.wait_window()
        note.wait_geometry(e2e.START_PLACE)
        self.assertIn("_NET_WM_STATE_ABOVE", self.desktop.wm_state(note.window))

    def test_without_an_x_server_the_note_runs_on_wayland(self):
        socket = self.start_weston()
        note = self.note(self.session_env(WAYLAND_DISPLAY=socket, DISPLAY=None))
        # It starts (the colour cycle moves on in its store) and stays up on the compositor.
        e2e.poll(lambda: os.path.exists(note.store_path()) and e2e.key("Color") in note.settings(),
                 what=f"the note to start; stderr: {note.stderr()!r}")
        self.assertTrue(note.stays_alive(2), note.stderr())
        note.signal()
        self.assertEqual(note.wait_exit(), 0, note.stderr())

    def test_a_platform_the_user_chose_is_kept(self):
        socket = self.start_weston()
        note = self.note(self.session_env(WAYLAND_DISPLAY=socket, QT_QPA_PLATFORM="wayland"))
        e2e.poll(lambda: os.path.exists(note.store_path()) and e2e.key("Color") in note.settings(),
                 what=f"the note to start; stderr: {note.stderr()!r}")
        self.assertTrue(note.stays_alive(2), note.stderr())
        self.assertEqual(note.windows(visible=False), [], "the note must not use the X display")


if __name__ == "__main__":
    e2e.main()
