"""End-to-end harness: the real plinnet on a virtual X display.

A Desktop is Xvfb + openbox + (optionally) trayer. Each Note is one plinnet process with its own
temporary HOME unless a test passes a shared one. Everything is observed from outside, through the
window system (xdotool, xwininfo, xprop, import) and the SQLite store.

Run a test file as `python3 test_x.py <path to plinnet>`; ctest does that (see e2e.cmake).
`python3 plinnet_e2e.py --run-note <path to plinnet> [--screenshot FILE]` starts a note on a new
virtual display and waits for it to end (scripts/run-note.sh uses it when there is no display).
"""

import ctypes
import os
import re
import select
import shutil
import signal
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import time
import unittest

DEFAULT_TIMEOUT = 15.0
# Upper bound for each piece of the desktop to come up; generous, as a parallel build may hog
# both cores meanwhile.
START_TIMEOUT = 30.0
POLL_INTERVAL = 0.05


class E2EError(AssertionError):
    """The environment or an expectation failed: a test failure, never a skip."""


# --- small tools -------------------------------------------------------------------------------

def poll(condition, timeout=DEFAULT_TIMEOUT, what="condition", interval=POLL_INTERVAL):
    """Calls condition() until it returns something truthy and returns that, or fails after
    timeout seconds saying what was awaited. Exceptions from condition() count as not yet."""
    deadline = time.monotonic() + timeout
    last_error = None
    while True:
        try:
            value = condition()
            if value:
                return value
        except (subprocess.CalledProcessError, OSError, ValueError, sqlite3.Error) as e:
            last_error = e
        if time.monotonic() >= deadline:
            detail = f" (last error: {last_error})" if last_error else ""
            raise E2EError(f"timed out after {timeout:g} s waiting for {what}{detail}")
        time.sleep(interval)


# Every child also runs in its own session, so a terminal's Ctrl+C reaches only this script, which
# then ends the note politely before the display goes.
def _die_with_parent():
    # If the test process is killed (a ctest timeout sends SIGKILL), its X server and clients go
    # too instead of lingering.
    try:
        libc = ctypes.CDLL("libc.so.6", use_errno=True)
        libc.prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def _require(tool):
    if shutil.which(tool) is None:
        raise E2EError(f"'{tool}' is not installed: run scripts/install-deps.sh")


def _stop(proc, grace=3.0):
    if proc is None or proc.poll() is not None:
        return
    proc.terminate()
    try:
        proc.wait(grace)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


# --- a minimal X11 client, only to ask who owns a selection (no python-xlib in the stdlib) ------

def _x_socket(display_number):
    path = f"/tmp/.X11-unix/X{display_number}"
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        s.connect(path)
    except OSError:
        s.close()
        s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        s.connect("\0" + path)  # Linux abstract namespace
    return s


def _recv_exact(s, n):
    data = b""
    while len(data) < n:
        chunk = s.recv(n - len(data))
        if not chunk:
            raise OSError("X server closed the connection")
        data += chunk
    return data


def _x_reply(s):
    head = _recv_exact(s, 32)
    if head[0] == 0:
        raise OSError(f"X error code {head[1]}")
    extra = struct.unpack("<I", head[4:8])[0] * 4
    return head + _recv_exact(s, extra) if head[0] == 1 else head


def selection_owner(display_number, selection):
    """The window id owning the selection on the display, 0 when nobody does."""
    with _x_socket(display_number) as s:
        s.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = _recv_exact(s, 8)
        _recv_exact(s, struct.unpack("<H", head[6:8])[0] * 4)
        if head[0] != 1:
            raise OSError("X server refused the connection")
        name = selection.encode()
        padded = name + b"\0" * (-len(name) % 4)
        s.sendall(struct.pack("<BBHHxx", 16, 1, 2 + len(padded) // 4, len(name)) + padded)
        atom = struct.unpack("<I", _x_reply(s)[8:12])[0]
        if atom == 0:
            return 0
        s.sendall(struct.pack("<BxHI", 23, 2, atom))
        return struct.unpack("<I", _x_reply(s)[8:12])[0]


# --- the desktop -------------------------------------------------------------------------------

def _openbox_config(path):
    """Openbox's stock configuration without its key bindings (they take Alt+F4 and others a
    note must see); the mouse bindings stay, since click-to-focus comes from them."""
    stock = "/etc/xdg/openbox/rc.xml"
    if os.path.exists(stock):
        with open(stock, encoding="utf-8") as f:
            text = f.read()
        text, n = re.subn(r"<keyboard>.*?</keyboard>", "<keyboard></keyboard>", text, flags=re.S)
        if n != 1:
            raise E2EError(f"cannot find the <keyboard> section in {stock}")
    else:
        text = ('<?xml version="1.0"?>\n<openbox_config xmlns="http://openbox.org/3.4/rc">'
                "<keyboard></keyboard></openbox_config>\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


class Desktop:
    """Xvfb + openbox + trayer. Use as a context manager, or call start() and stop().

    tray=False leaves out the tray host; wm=False leaves out the window manager."""

    def __init__(self, size="1024x768x24", wm=True, tray=True):
        self.size, self.wm, self.tray = size, wm, tray
        self.display = None          # ":N"
        self.display_number = None
        self.root = None             # scratch folder for configs, logs and homes
        self.notes = []
        self._trayer_window = None
        self._procs = []             # (name, Popen), started in order, stopped in reverse

    # lifecycle

    def __enter__(self):
        self.start()
        return self

    def __exit__(self, *exc):
        self.stop()
        return False

    def start(self):
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        for tool in ["Xvfb", "xdotool", "xwininfo", "xprop", "import"] + \
                (["openbox"] if self.wm else []) + (["trayer"] if self.tray else []):
            _require(tool)
        self.root = tempfile.mkdtemp(prefix="plinnet-e2e-")
        read_fd, write_fd = os.pipe()
        xvfb = self._spawn("Xvfb", ["Xvfb", "-displayfd", str(write_fd), "-screen", "0",
                                    self.size, "-br", "-nolisten", "tcp", "-noreset"],
                           pass_fds=(write_fd,))
        os.close(write_fd)
        number = self._read_display_number(read_fd, xvfb)
        self.display_number = number
        self.display = f":{number}"

        if self.wm:
            config = os.path.join(self.root, "openbox-rc.xml")
            _openbox_config(config)
            self._spawn("openbox", ["openbox", "--config-file", config])
            poll(lambda: self._check_alive("openbox") and
                 "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"]),
                 START_TIMEOUT, "openbox to manage the display")
        if self.tray:
            trayer = self._spawn("trayer", ["trayer", "--edge", "bottom", "--align", "right",
                                   "--widthtype", "pixel", "--width", "120",
                                   "--heighttype", "pixel", "--height", "24",
                                   "--SetDockType", "true", "--SetPartialStrut", "true",
                                   "--transparent", "false", "--tint", "0x404040"])
            poll(lambda: self._check_alive("trayer") and self.tray_owner(),
                 START_TIMEOUT, "trayer to own _NET_SYSTEM_TRAY_S0")
            # The selection can be owned before trayer's panel is mapped.
            try:
                self._trayer_window = poll(lambda: self._check_alive("trayer") and
                                           self.windows_of_pid(trayer.pid),
                                           START_TIMEOUT, "trayer's panel to show")[0]
            except E2EError as e:
                states = {w: self.run(["xwininfo", "-id", str(w)], check=False).count(
                    "IsViewable") for w in self.windows_of_pid(trayer.pid, visible=False)}
                raise E2EError(f"{e}; trayer's windows (id: viewable) {states}, "
                               f"log: {self._log_tail('trayer')}") from None

    def _read_display_number(self, fd, xvfb):
        text = b""
        deadline = time.monotonic() + START_TIMEOUT
        try:
            while not text.endswith(b"\n"):
                if xvfb.poll() is not None:
                    raise E2EError(f"Xvfb exited with status {xvfb.returncode}: "
                                   f"{self._log_tail('Xvfb')}")
                if time.monotonic() > deadline:
                    raise E2EError("Xvfb did not report a display number")
                ready, _, _ = select.select([fd], [], [], 0.2)
                if ready:
                    chunk = os.read(fd, 16)
                    if not chunk:
                        raise E2EError(f"Xvfb closed -displayfd: {self._log_tail('Xvfb')}")
                    text += chunk
        finally:
            os.close(fd)
        return int(text.strip())

    def stop(self):
        for note in list(self.notes):
            note.stop()
        for _name, proc in reversed(self._procs):
            _stop(proc)
        self._procs.clear()
        if self.root and not os.environ.get("PLINNET_E2E_KEEP"):
            shutil.rmtree(self.root, ignore_errors=True)
        self.root = None

    # processes

    def _log_path(self, name):
        return os.path.join(self.root, f"{name}.log")

    def _log_tail(self, name, chars=800):
        try:
            with open(self._log_path(name), errors="replace") as f:
                return f.read()[-chars:].strip() or "(no output)"
        except OSError:
            return "(no log)"

    def _spawn(self, name, argv, **kw):
        log = open(self._log_path(name), "wb")
        env = self.base_env()
        try:
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=log,
                                    stderr=subprocess.STDOUT, env=env, start_new_session=True,
                                    preexec_fn=_die_with_parent, **kw)
        except OSError as e:
            raise E2EError(f"cannot start {name}: {e}") from e
        finally:
            log.close()
        self._procs.append((name, proc))
        return proc

    def _check_alive(self, name):
        for n, proc in self._procs:
            if n == name and proc.poll() is not None:
                raise E2EError(f"{name} exited with status {proc.returncode}: "
                               f"{self._log_tail(name)}")
        return True

    def base_env(self):
        """The environment of everything on this desktop: no D-Bus session (so Qt's tray icon
        takes XEmbed), no accessibility bus, the display, and nothing from the caller's desktop."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("DBUS_", "XDG_", "WAYLAND_", "QT_", "SESSION_MANAGER"))}
        env.pop("XAUTHORITY", None)
        if self.display:
            env["DISPLAY"] = self.display
        env["NO_AT_BRIDGE"] = "1"
        env["QT_QPA_PLATFORM"] = "xcb"
        # A bus address that cannot connect, so nothing autolaunches a session bus either.
        env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=/nonexistent/plinnet-e2e-no-bus"
        return env

    def run(self, argv, check=True, **kw):
        """Runs an X tool on this display and returns its stdout."""
        result = subprocess.run(argv, env=self.base_env(), capture_output=True, text=True,
                                timeout=DEFAULT_TIMEOUT, **kw)
        if check and result.returncode != 0:
            raise subprocess.CalledProcessError(result.returncode, argv, result.stdout,
                                                result.stderr)
        return result.stdout

    # homes and notes

    def new_home(self, name=None):
        """A fresh HOME with XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_RUNTIME_DIR inside."""
        home = tempfile.mkdtemp(prefix=(name + "-") if name else "home-", dir=self.root)
        for sub in (".local/share", ".config", "runtime"):
            os.makedirs(os.path.join(home, sub), mode=0o700, exist_ok=True)
        return home

    def home_env(self, home):
        env = self.base_env()
        env.update(HOME=home,
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_RUNTIME_DIR=os.path.join(home, "runtime"))
        return env

    def start_note(self, program, home=None, env=None, args=(), wait=True):
        """Starts program (plinnet, or a probe) with its own HOME, or the given shared one.
        env entries override the note's environment (e.g. XDG_DATA_HOME, LD_PRELOAD).
        With wait, returns once its first window is mapped."""
        note = Note(self, program, home or self.new_home(), env or {}, args)
        self.notes.append(note)
        if wait:
            note.wait_window()
        return note

    # screen

    def screenshot(self, path):
        """Saves the whole screen, exact colours, as an image file (format from the suffix)."""
        self.run(["import", "-window", "root", "-depth", "8", path])
        return path

    def pixel(self, x, y):
        """The (r, g, b) of one screen pixel."""
        out = self.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}", "-depth", "8",
                        "txt:-"])
        m = re.search(r"\((\d+),(\d+),(\d+)", out.splitlines()[-1])
        if not m:
            raise E2EError(f"cannot read a pixel from: {out!r}")
        return tuple(int(v) for v in m.groups())

    # windows

    def windows_of_pid(self, pid, visible=True):
        """Window ids (ints) that carry _NET_WM_PID = pid; only mapped ones when visible."""
        argv = ["xdotool", "search"] + (["--onlyvisible"] if visible else []) + \
            ["--pid", str(pid)]
        out = self.run(argv, check=False)
        return [int(w) for w in out.split()]

    def geometry(self, window):
        """(x, y, width, height) of the window's client area, in root coordinates."""
        out = self.run(["xwininfo", "-id", str(window)])
        def field(label):
            return int(re.search(rf"{label}:\s+(-?\d+)", out).group(1))
        return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
                field("Width"), field("Height"))

    def is_viewable(self, window):
        out = self.run(["xwininfo", "-id", str(window)], check=False)
        return "Map State: IsViewable" in out

    def title(self, window):
        return self.run(["xdotool", "getwindowname", str(window)]).rstrip("\n")

    def prop(self, window, name):
        """The raw xprop line's value of one property, or None if the window lacks it."""
        out = self.run(["xprop", "-id", str(window), name])
        if "not found" in out or "no such atom" in out:
            return None
        return out.split("=", 1)[1].strip() if "=" in out else out.strip()

    def wm_state(self, window):
        """The set of _NET_WM_STATE atoms (e.g. {'_NET_WM_STATE_ABOVE'})."""
        value = self.prop(window, "_NET_WM_STATE")
        return {a.strip() for a in value.split(",")} if value else set()

    def window_types(self, window):
        """The list of _NET_WM_WINDOW_TYPE atoms, most preferred first."""
        value = self.prop(window, "_NET_WM_WINDOW_TYPE")
        return [a.strip() for a in value.split(",")] if value else []

    def frame_extents(self, window):
        """(left, right, top, bottom) decorations the window manager put around the window."""
        value = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(int(v) for v in value.split(",")) if value else None

    def parent_chain(self, window):
        """Window ids from window's parent up to and including the root."""
        chain = []
        while True:
            out = self.run(["xwininfo", "-children", "-id", str(window)])
            m = re.search(r"Parent window id: (0x[0-9a-f]+)", out)
            if not m:
                return chain
            window = int(m.group(1), 16)
            chain.append(window)
            if "(the root window)" in out.split("Parent window id:")[1].splitlines()[0]:
                return chain

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    # input: X Test events, as a user's own keyboard and mouse would send them

    def activate(self, window):
        self.run(["xdotool", "windowactivate", "--sync", str(window)])

    def key(self, *keys):
        """Presses and releases each keysym in turn (e.g. "Return", "ctrl+a")."""
        self.run(["xdotool", "key", "--delay", "30", *keys])

    def chord(self, *keys):
        """Holds keys down in order and releases them in reverse, e.g. chord("alt", "F4").
        (`xdotool key alt+F4` lets Alt go before F4 is pressed.)"""
        for k in keys:
            self.run(["xdotool", "keydown", k])
        for k in reversed(keys):
            self.run(["xdotool", "keyup", k])

    def type_text(self, text):
        """Types text; a newline is sent as Return (xdotool's Linefeed is ignored by text boxes)."""
        for i, line in enumerate(text.split("\n")):
            if i:
                self.key("Return")
            if line:
                self.run(["xdotool", "type", "--delay", "20", "--", line])

    def click(self, window, x, y, button=1):
        """Moves the pointer to (x, y) inside window and clicks the button."""
        self.run(["xdotool", "mousemove", "--window", str(window), str(x), str(y)])
        self.run(["xdotool", "click", str(button)])

    def mouse_move(self, x, y):
        self.run(["xdotool", "mousemove", str(x), str(y)])

    # tray

    def tray_owner(self):
        return selection_owner(self.display_number, f"_NET_SYSTEM_TRAY_S{0}")

    def trayer_window(self):
        """The tray host's panel window; docked icons are reparented somewhere inside it."""
        if not self.tray:
            raise E2EError("this desktop has no tray host")
        return self._trayer_window

    def tray_icon_windows(self, pid):
        """Mapped windows of process pid that sit inside trayer (its docked tray icons)."""
        tray = self.trayer_window()
        return [w for w in self.windows_of_pid(pid) if tray in self.parent_chain(w)]


class Note:
    """One started process on a Desktop, its HOME, its output and its window."""

    _count = 0

    def __init__(self, desktop, program, home, env_overrides, args=(), capture=True):
        self.desktop = desktop
        self.program = program
        self.home = home
        self.env = desktop.home_env(home)
        self.env.update(env_overrides)
        Note._count += 1
        # Output goes beside the homes, not into one, so a shared HOME stays as the notes left it.
        self.stdout_path = os.path.join(desktop.root, f"note{Note._count}.stdout")
        self.stderr_path = os.path.join(desktop.root, f"note{Note._count}.stderr")
        with open(self.stdout_path, "wb") as out, open(self.stderr_path, "wb") as err:
            try:
                self.proc = subprocess.Popen([program, *args], stdin=subprocess.DEVNULL,
                                             stdout=out if capture else None,
                                             stderr=err if capture else None, env=self.env,
                                             cwd=home, start_new_session=True,
                                             preexec_fn=_die_with_parent)
            except OSError as e:
                raise E2EError(f"cannot start {program}: {e}") from e
        self.pid = self.proc.pid
        self.window = None

    def __repr__(self):
        return f"<Note pid={self.pid} home={self.home}>"

    # output

    def stdout(self):
        with open(self.stdout_path, errors="replace") as f:
            return f.read()

    def stderr(self):
        with open(self.stderr_path, errors="replace") as f:
            return f.read()

    def wait_stdout_line(self, text, timeout=DEFAULT_TIMEOUT):
        """Waits until a line of stdout equals text."""
        return poll(lambda: text in self.stdout().splitlines(), timeout,
                    f"line {text!r} on stdout of pid {self.pid}; so far: {self.stdout()!r}")

    # life

    def alive(self):
        return self.proc.poll() is None

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        """Waits for the process to end and returns its exit status (negative: killed by a
        signal)."""
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            raise E2EError(f"pid {self.pid} still running after {timeout:g} s; stderr: "
                           f"{self.stderr()!r}") from None

    def stays_alive(self, seconds):
        """True if the process is still running after the given seconds (it is not waited on
        for a condition: staying up is the thing observed)."""
        try:
            self.proc.wait(seconds)
            return False
        except subprocess.TimeoutExpired:
            return True

    def signal(self, sig=signal.SIGTERM):
        self.proc.send_signal(sig)

    def stop(self):
        """Ends the process: SIGTERM (a note saves and closes), SIGKILL if it lingers."""
        _stop(self.proc, grace=5.0)
        if self in self.desktop.notes:
            self.desktop.notes.remove(self)

    # window

    def windows(self, visible=True):
        return self.desktop.windows_of_pid(self.pid, visible)

    def wait_window(self, timeout=START_TIMEOUT, predicate=None):
        """Waits until the process has a mapped window (passing predicate(window_id), if given)
        and returns it; the first such becomes self.window."""
        def found():
            if not self.alive():
                raise E2EError(f"{self.program} exited with status {self.proc.returncode} "
                               f"before mapping a window; stderr: {self.stderr()!r}")
            for w in self.windows():
                if self.desktop.is_viewable(w) and (predicate is None or predicate(w)):
                    return w
            return None
        w = poll(found, timeout, f"a mapped window of pid {self.pid}")
        if self.window is None:
            self.window = w
        return w

    def geometry(self):
        return self.desktop.geometry(self.window)

    def wait_geometry(self, expected, timeout=5.0):
        """Waits until the window's (x, y, width, height) equals expected; returns it."""
        last = []
        def check():
            last[:] = [self.geometry()]
            return last[0] == tuple(expected)
        try:
            poll(check, timeout, f"geometry {tuple(expected)}")
        except E2EError:
            raise E2EError(f"window geometry is {last[0] if last else None}, "
                           f"expected {tuple(expected)}") from None
        return last[0]

    # store

    def store_path(self):
        return os.path.join(self.env["XDG_DATA_HOME"], "Ventrask", "notes.sqlite")

    def config_path(self):
        return os.path.join(self.env["XDG_CONFIG_HOME"], "Ventrask", "Ventrask.conf")

    def settings(self):
        return read_store(self.store_path())

    def write_preferences(self, **values):
        """Writes [Plinnet] preferences into this note's Ventrask.conf (before it starts, or
        for the next note sharing the HOME)."""
        write_preferences(self.config_path(), values)


def fixed_clock_env(when):
    """Environment entries that start a process with its wall clock at when ("2024-03-05
    14:07:00"), through libfaketime; the clock runs on from there. Pass as start_note(env=...)."""
    import glob
    libs = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))
    if not libs:
        raise E2EError("libfaketime is not installed: run scripts/install-deps.sh")
    # Monotonic time stays real so that Qt's timers and event loop are not disturbed.
    return {"LD_PRELOAD": libs[0], "FAKETIME": f"@{when}", "FAKETIME_DONT_FAKE_MONOTONIC": "1"}


def read_store(path):
    """All rows of the settings table as {(app, section, key): value}; {} if there is no store."""
    if not os.path.exists(path):
        return {}
    con = sqlite3.connect(f"file:{path}?mode=ro", uri=True, timeout=10)
    try:
        return {(a, s, k): v for a, s, k, v in
                con.execute("SELECT app, section, key, value FROM settings")}
    finally:
        con.close()


def write_store(path, rows):
    """Writes {(app, section, key): value} into a store (creating it as the program would),
    e.g. to start a note with saved notes or damaged values. Values keep their Python type."""
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    con = sqlite3.connect(path)
    try:
        con.execute("PRAGMA page_size = 16384")
        con.execute("CREATE TABLE IF NOT EXISTS settings(app TEXT, section TEXT, key TEXT, "
                    "value, PRIMARY KEY(app, section, key))")
        con.executemany("INSERT OR REPLACE INTO settings VALUES (?, ?, ?, ?)",
                        [(a, s, k, v) for (a, s, k), v in rows.items()])
        con.commit()
    finally:
        con.close()
    os.chmod(path, 0o600)


def write_preferences(path, values):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write("[Plinnet]\n")
        for k, v in values.items():
            f.write(f"{k}={v}\n")


def home_store_path(home):
    """The store of notes started with Desktop.start_note(home=home)."""
    return os.path.join(home, ".local", "share", "Ventrask", "notes.sqlite")


# --- unittest glue -----------------------------------------------------------------------------

PLINNET = None  # set by main() from the command line


def tool_path(name, env_var=None):
    """A helper program of the tests: from env_var if ctest set it, else beside plinnet."""
    path = os.environ.get(env_var or "") or os.path.join(os.path.dirname(PLINNET), name)
    if not os.access(path, os.X_OK):
        raise E2EError(f"{path} is not built")
    return path


class DesktopTestCase(unittest.TestCase):
    """One Desktop for the test class (class attribute DESKTOP_OPTIONS passes Desktop's
    arguments); every note a test starts is stopped after it."""

    DESKTOP_OPTIONS = {}

    @classmethod
    def setUpClass(cls):
        cls.desktop = Desktop(**cls.DESKTOP_OPTIONS).start()

    @classmethod
    def tearDownClass(cls):
        cls.desktop.stop()

    def setUp(self):
        self.addCleanup(self._stop_notes)

    def _stop_notes(self):
        for note in list(self.desktop.notes):
            note.stop()

    def start_note(self, **kw):
        return self.desktop.start_note(PLINNET, **kw)


def main():
    """Entry point of a test file: `python3 test_x.py <path to plinnet> [unittest args]`."""
    global PLINNET
    if len(sys.argv) < 2 or not os.access(sys.argv[1], os.X_OK):
        sys.exit("usage: python3 <test file> <path to the built plinnet> [unittest options]")
    PLINNET = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)


# --- running a note by hand --------------------------------------------------------------------

def run_note(program, screenshot):
    """Starts a note on a new virtual desktop with the user's own HOME and waits for it."""
    stop = []
    signal.signal(signal.SIGTERM, lambda *_: stop.append(1))
    with Desktop() as desktop:
        home = os.path.expanduser("~")
        env = {k: v for k, v in os.environ.items()
               if k in ("XDG_DATA_HOME", "XDG_CONFIG_HOME")}
        env.setdefault("XDG_DATA_HOME", os.path.join(home, ".local", "share"))
        env.setdefault("XDG_CONFIG_HOME", os.path.join(home, ".config"))
        runtime = os.path.join(desktop.root, "runtime")
        os.makedirs(runtime, mode=0o700)
        env["XDG_RUNTIME_DIR"] = runtime
        env["HOME"] = home
        note = Note(desktop, program, home, env, capture=False)
        desktop.notes.append(note)
        print(f"No display was set: started Xvfb on DISPLAY={desktop.display} with openbox "
              f"and trayer.", flush=True)
        note.wait_window()
        # The screen is black (-br) until the note has painted.
        x, y, w, h = note.geometry()
        poll(lambda: desktop.pixel(x + w // 2, y + h // 2) != (0, 0, 0),
             what="the note to paint")
        desktop.screenshot(screenshot)
        print(f"The note (pid {note.pid}) runs there; screenshot: {screenshot}", flush=True)
        print("Press Ctrl+C to end it.", flush=True)
        try:
            while note.alive() and not stop:
                time.sleep(0.2)
        except KeyboardInterrupt:
            pass
        if note.alive():
            print("Ending the note and the virtual display.", flush=True)
            note.stop()
            return 0
        print(f"The note ended with status {note.proc.returncode}.", flush=True)
        return 1 if note.proc.returncode else 0


if __name__ == "__main__":
    import argparse
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--run-note", metavar="PLINNET", required=True)
    parser.add_argument("--screenshot", default="note-screenshot.png")
    a = parser.parse_args()
    try:
        sys.exit(run_note(os.path.abspath(a.run_note), os.path.abspath(a.screenshot)))
    except E2EError as e:
        sys.exit(f"run-note: {e}")
    except KeyboardInterrupt:
        sys.exit(130)
