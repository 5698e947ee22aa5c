"""Asking the X server and sending it input: the X tools (xdotool, xwininfo, xprop, import) on
one display, and a minimal protocol client for what no tool answers (a selection's owner)."""

import re
import socket
import struct
import subprocess

from .env import desktop_env
from .wait import DEFAULT_TIMEOUT, DesktopError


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


# --- the X tools -------------------------------------------------------------------------------

class XClient:
    """The X tools on one display (self.display, ":N"). Window ids are ints."""

    display = None
    display_number = None

    def run(self, argv, check=True, timeout=DEFAULT_TIMEOUT, **kw):
        """Runs an X tool on this display and returns its stdout."""
        result = subprocess.run(argv, env=desktop_env(self.display), capture_output=True,
                                text=True, timeout=timeout, **kw)
        if check and result.returncode != 0:
            raise subprocess.CalledProcessError(result.returncode, argv, result.stdout,
                                                result.stderr)
        return result.stdout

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
            raise DesktopError(f"cannot read a pixel from: {out!r}")
        return tuple(int(v) for v in m.groups())

    def window_image(self, window):
        """The raw RGB pixels of one window, to tell whether what it shows has changed."""
        out = subprocess.run(["import", "-window", str(window), "-depth", "8", "rgb:-"],
                             env=desktop_env(self.display), capture_output=True, timeout=DEFAULT_TIMEOUT)
        return out.stdout

    def pixels(self, x, y, width, height):
        """The (r, g, b) of every screen pixel in a rectangle, row by row."""
        out = self.run(["import", "-window", "root", "-crop", f"{width}x{height}+{x}+{y}",
                        "-depth", "8", "txt:-"])
        return [tuple(int(v) for v in m.groups())
                for m in re.finditer(r"^\d+,\d+: \((\d+),(\d+),(\d+)", out, re.M)]

    # windows

    def windows_of_pid(self, pid, visible=True):
        """Window ids that carry _NET_WM_PID = pid; only mapped ones when visible."""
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

    def client_list(self):
        """The windows the window manager manages (_NET_CLIENT_LIST), as ids."""
        out = self.run(["xprop", "-root", "_NET_CLIENT_LIST"])
        return [int(w, 16) for w in re.findall(r"0x[0-9a-f]+", out)]

    def top_level(self, window):
        """The child of the root that holds window: its frame, or window itself when the window
        manager did not reparent it."""
        chain = [window] + self.parent_chain(window)
        return chain[-2] if len(chain) > 1 else window

    def stacking_order(self):
        """The root's children, topmost first (the X server's own order: no window manager's
        list of it)."""
        out = self.run(["xwininfo", "-root", "-children"])
        return [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", out, flags=re.M)]

    def is_above(self, window, other):
        """True when window's frame lies above other's in the stacking order."""
        order = self.stacking_order()
        return order.index(self.top_level(window)) < order.index(self.top_level(other))

    def children(self, window):
        """The ids of window's direct children."""
        out = self.run(["xwininfo", "-children", "-id", str(window)])
        return [int(w, 16) for w in re.findall(r"^\s+(0x[0-9a-f]+)", out, flags=re.M)]

    def windows_named(self, name):
        """Ids of the windows, mapped or not, whose WM_NAME is exactly name."""
        out = self.run(["xdotool", "search", "--name", f"^{re.escape(name)}$"], check=False)
        return [int(w) for w in out.split()]

    def root_window(self):
        out = self.run(["xwininfo", "-root"])
        return int(re.search(r"Window id: (0x[0-9a-f]+)", out).group(1), 16)

    def active_window(self):
        out = self.run(["xdotool", "getactivewindow"], check=False).strip()
        return int(out) if out.isdigit() else None

    def focused_window(self):
        """The window holding the keyboard focus, or None."""
        out = self.run(["xdotool", "getwindowfocus"], check=False).strip()
        return int(out) if out.isdigit() else None

    def wm_has_started(self):
        return "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(["xprop", "-root"])

    def tray_owner(self):
        return selection_owner(self.display_number, "_NET_SYSTEM_TRAY_S0")

    # input: X Test events, as a user's own keyboard and mouse would send them

    def activate(self, window, check=True):
        self.run(["xdotool", "windowactivate", "--sync", str(window)], check=check)

    def focus(self, window, check=True):
        self.run(["xdotool", "windowfocus", "--sync", str(window)], check=check)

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
