# SPDX-License-Identifier: GPL-3.0-or-later
"""The real plinnet on a virtual X display, shared by the end-to-end tests, the bench and
`make run`.

- wait: DesktopError, poll() and the timeouts.
- env: who a started process is: the display's environment, fresh homes, a fixed clock.
- x11: asking the X server (tools and a minimal protocol client), and sending it input.
- desktop: Xvfb + a window manager (openbox, icewm, metacity or xfwm4) + trayer, and the notes
  started on them; on request a session bus with a StatusNotifierItem tray host, and a sound
  server playing into a null sink. One class per service (VirtualDisplay, WindowManager,
  XEmbedTrayHost, SessionBus, SniHost, SoundServer, ScratchFolder); Desktop composes them.
- sni_watcher: that tray host, run as a program of its own (it needs Debian's python3-gi).
- store: where the store and the preferences live (TempHome: a fresh home that knows), and
  reading and writing them (seed_store: a saved-notes list and other keys in one call).
- run_note: `python3 -m plinnet_desktop.run_note PLINNET` (what `make run` does without a display).
- syncthing: two Syncthing daemons on 127.0.0.1, computers A and B, sharing one folder (the sync
  folder's end-to-end test); `python3 tools/plinnet_desktop/syncthing.py --self-check`.
- wm_race: `python3 -m plinnet_desktop.wm_race`: how often a window mapped right after the
  desktop came up is left unmanaged (it should be never).

Standard library only, but for sni_watcher. Put this folder's parent (tools/) on sys.path to
import it.
"""
