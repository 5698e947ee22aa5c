# SPDX-License-Identifier: GPL-3.0-or-later
"""The environment policy: what every process on a virtual desktop sees.

Nothing from the caller's own desktop session leaks in (no D-Bus session, so Qt's tray icon takes
XEmbed; no accessibility bus; no Qt or XDG settings). A fresh home is a fresh user: its own XDG
folders, the C.UTF-8 locale and no sound server of its own.
"""

import glob
import os
import subprocess
import tempfile

from .wait import DesktopError

_SESSION_PREFIXES = ("DBUS_", "XDG_", "WAYLAND_", "QT_", "SESSION_MANAGER")


def desktop_env(display=None):
    """The caller's environment without its desktop session, on the given display (":N")."""
    env = {k: v for k, v in os.environ.items() if not k.startswith(_SESSION_PREFIXES)}
    env.pop("XAUTHORITY", None)
    env.pop("DISPLAY", None)
    if display:
        env["DISPLAY"] = display
    env["NO_AT_BRIDGE"] = "1"
    env["QT_QPA_PLATFORM"] = "xcb"
    # A bus address that cannot connect, so nothing autolaunches a session bus either.
    env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/plinnet-no-bus"
    return env


def xdg_dirs(home):
    """The XDG folders of a fresh home, by variable name."""
    return {"XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(home, "runtime")}


def new_home(parent, name=None):
    """A fresh HOME folder inside parent, with its XDG folders made."""
    home = tempfile.mkdtemp(prefix=(name + "-") if name else "home-", dir=parent)
    for folder in xdg_dirs(home).values():
        os.makedirs(folder, mode=0o700, exist_ok=True)
    # Without a sound server, a sound client must not start one of its own.
    pulse = os.path.join(home, ".config", "pulse")
    os.makedirs(pulse, exist_ok=True)
    with open(os.path.join(pulse, "client.conf"), "w", encoding="utf-8") as f:
        f.write("autospawn = no\n")
    return home


def home_env(base, home):
    """base (a desktop_env()) for a process living in the fresh home."""
    env = {k: v for k, v in base.items() if not k.startswith("LC_") and k != "LANGUAGE"}
    env.update(xdg_dirs(home), HOME=home, LANG="C.UTF-8")
    return env


def compiled_locales(folder, names):
    """Environment entries under which the locales named (e.g. "de_DE.UTF-8") work without being
    installed system-wide: they are compiled into folder once, from Debian's locale sources."""
    os.makedirs(folder, exist_ok=True)
    for name in names:
        if os.path.isdir(os.path.join(folder, name)):
            continue
        source, charmap = name.split(".")
        # Compiled under another name first, so that a run cut short leaves no half a locale.
        partial = os.path.join(folder, f"{name}.{os.getpid()}")
        result = subprocess.run(["localedef", "-i", source, "-f", charmap, partial],
                                capture_output=True, text=True)
        # localedef also warns with status 1 about details of a locale it did compile.
        if not os.path.isfile(os.path.join(partial, "LC_MESSAGES", "SYS_LC_MESSAGES")):
            raise DesktopError(f"cannot compile the locale {name} (install the locales "
                               f"package: run scripts/install-deps.sh): {result.stderr.strip()}")
        os.replace(partial, os.path.join(folder, name))
    return {"LOCPATH": folder}


def fixed_clock_env(when):
    """Environment entries that start a process with its wall clock at when ("2024-03-05
    14:07:00"), through libfaketime; the clock runs on from there."""
    libs = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    if not libs:
        raise DesktopError("libfaketime is not installed: run scripts/install-deps.sh")
    # Monotonic time stays real so that Qt's timers and event loop are not disturbed.
    return {"LD_PRELOAD": libs[0], "FAKETIME": f"@{when}", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}
