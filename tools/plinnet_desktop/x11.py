# SPDX-License-Identifier: GPL-3.0-or-later
"""Asking the X server and sending it input: the X tools (xdotool, xwininfo, xprop, import) on
one display, and a minimal protocol client for what no tool answers (a selection's owner)."""

import re
import socket
import struct
import subprocess
import time

from .env import desktop_env
from .wait import DEFAULT_TIMEOUT, DesktopError, poll


# --- a minimal X11 client, for what no X tool answers (no python-xlib in the stdlib) ----------

WM_NAME, STRING = 39, 31          # predefined atoms
WM_HINTS = 35
SUBSTRUCTURE_MASKS = (1 << 19) | (1 << 20)  # SubstructureNotify | SubstructureRedirect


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


def _padded(data):
    return data + b"\0" * (-len(data) % 4)


class XConnection:
    """One connection to the X server speaking the core protocol: enough to ask who owns a
    selection and to show a window of its own. It selects no events, so what it reads is
    replies and errors; an error raises OSError."""

    def __init__(self, display_number, timeout=DEFAULT_TIMEOUT):
        self.sock = _x_socket(display_number)
        self.sock.settimeout(timeout)
        try:
            self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
            head = _recv_exact(self.sock, 8)
            setup = _recv_exact(self.sock, struct.unpack("<H", head[6:8])[0] * 4)
            if head[0] != 1:
                raise OSError("X server refused the connection")
            self.id_base, self.id_mask = struct.unpack("<II", setup[4:12])
            self.min_keycode, self.max_keycode = setup[26], setup[27]
            vendor_length, formats = struct.unpack("<H", setup[16:18])[0], setup[21]
            screen = 32 + len(_padded(b"\0" * vendor_length)) + 8 * formats
            self.root = struct.unpack("<I", setup[screen:screen + 4])[0]
        except BaseException:
            self.sock.close()
            raise
        self._last_id = 0

    def close(self):
        self.sock.close()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
        return False

    def _send(self, data):
        self.sock.sendall(data)

    def _reply(self):
        while True:
            head = _recv_exact(self.sock, 32)
            if head[0] == 0:
                raise OSError(f"X error code {head[1]} on request {head[10]}")
            if head[0] == 1:
                extra = struct.unpack("<I", head[4:8])[0] * 4
                return head + _recv_exact(self.sock, extra)
            # An event sent to every client (e.g. MappingNotify): not ours to handle.

    def sync(self):
        """Returns once the server has handled every request sent so far (GetInputFocus)."""
        self._send(struct.pack("<BxH", 43, 1))
        self._reply()

    def atom(self, name, only_if_exists=False):
        """The atom of name; 0 when only_if_exists and nobody has made it yet."""
        name = name.encode()
        self._send(struct.pack("<BBHHxx", 16, only_if_exists, 2 + len(_padded(name)) // 4,
                               len(name)) + _padded(name))
        return struct.unpack("<I", self._reply()[8:12])[0]

    def selection_owner(self, selection):
        atom = self.atom(selection, only_if_exists=True)
        if atom == 0:
            return 0
        self._send(struct.pack("<BxHI", 23, 2, atom))
        return struct.unpack("<I", self._reply()[8:12])[0]

    def create_window(self, x, y, width, height):
        """A new top-level window, unmapped, of the root's depth and visual; returns its id."""
        self._last_id += 1
        wid = self.id_base | (self._last_id & self.id_mask)
        self._send(struct.pack("<BBHIIhhHHHHII", 1, 0, 8, wid, self.root, x, y, width, height,
                               0, 1, 0, 0))
        return wid

    def set_property(self, window, prop, type_, fmt, data):
        """Replaces a property; data is bytes (fmt 8) or a list of 32-bit numbers (fmt 32)."""
        raw = data if fmt == 8 else struct.pack(f"<{len(data)}I", *data)
        self._send(struct.pack("<BBHIIIBxxxI", 18, 0, 6 + len(_padded(raw)) // 4, window, prop,
                               type_, fmt, len(raw) * 8 // fmt) + _padded(raw))

    def get_property(self, window, prop, length=1024):
        """(type, format, raw bytes) of a property, or None when the window lacks it."""
        self._send(struct.pack("<BBHIIIII", 20, 0, 6, window, prop, 0, 0, length))
        reply = self._reply()
        fmt, type_ = reply[1], struct.unpack("<I", reply[8:12])[0]
        if type_ == 0:
            return None
        count = struct.unpack("<I", reply[16:20])[0]
        return type_, fmt, reply[32:32 + count * fmt // 8]

    def window_list(self, window, prop):
        """A property holding a list of windows (e.g. the root's _NET_CLIENT_LIST), as ids."""
        value = self.get_property(window, prop)
        if value is None or value[1] != 32:
            return []
        return list(struct.unpack(f"<{len(value[2]) // 4}I", value[2]))

    def parent(self, window):
        self._send(struct.pack("<BxHI", 15, 2, window))
        return struct.unpack("<I", self._reply()[12:16])[0]

    def map_window(self, window):
        self._send(struct.pack("<BxHI", 8, 2, window))

    def destroy_window(self, window):
        self._send(struct.pack("<BxHI", 4, 2, window))

    def extension(self, name):
        """The major opcode of an extension; OSError when the server lacks it."""
        name = name.encode()
        self._send(struct.pack("<BxHHxx", 98, 2 + len(_padded(name)) // 4, len(name)) +
                   _padded(name))
        reply = self._reply()
        if not reply[8]:
            raise OSError(f"the X server lacks {name.decode()}")
        return reply[9]

    def keycode(self, keysym):
        """The first key code whose symbols include keysym (e.g. 0x61, "a")."""
        count = self.max_keycode - self.min_keycode + 1
        self._send(struct.pack("<BxHBBxx", 101, 2, self.min_keycode, count))
        reply = self._reply()
        per = reply[1]
        syms = struct.unpack(f"<{count * per}I", reply[32:32 + count * per * 4])
        for i in range(count):
            if keysym in syms[i * per:(i + 1) * per]:
                return self.min_keycode + i
        raise OSError(f"no key gives keysym {keysym:#x}")

    def grab_keyboard(self):
        """Takes the keyboard for this connection, as a window manager's key binding or a
        screenshot tool does; the focused window sees its focus go."""
        self._send(struct.pack("<BBHIIBBxx", 31, 0, 4, self.root, 0, 1, 1))
        status = self._reply()[1]
        if status != 0:
            raise OSError(f"the keyboard could not be grabbed (status {status})")

    def ungrab_keyboard(self):
        self._send(struct.pack("<BxHI", 32, 2, 0))

    def fake_key(self, keycode, press):
        """A key press or release through XTEST, as the keyboard itself would send it."""
        xtest = self.extension("XTEST")
        self._send(struct.pack("<BBHBBHIIIIhhIHBB", xtest, 2, 9, 2 if press else 3, keycode, 0,
                               0, self.root, 0, 0, 0, 0, 0, 0, 0, 0))

    def client_message(self, window, message_type, data=(0, 0, 0, 0, 0)):
        """Sends the root, as the window managers' own mailbox, a ClientMessage about window."""
        event = struct.pack("<BBHII5I", 33, 32, 0, window, message_type, *data)
        self._send(struct.pack("<BBHII", 25, 0, 11, self.root, SUBSTRUCTURE_MASKS) + event)


def selection_owner(display_number, selection):
    """The window id owning the selection on the display, 0 when nobody does."""
    with XConnection(display_number) as x:
        return x.selection_owner(selection)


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

    def wait_for_window_manager(self, timeout, alive=lambda: True, name="the window manager"):
        """Returns once the window manager takes on new windows: once it has managed a window
        of our own, which it then lets go again. alive() raises if the window manager ended.

        Its announcement (_NET_SUPPORTING_WM_CHECK) is not enough: openbox makes it before its
        event loop runs, and a window mapped in that gap can wait unmanaged until some other
        event reaches openbox. So the probe is mapped after the announcement (a window mapped
        before it would be taken on at start, before the loop) and, until it is managed, the
        window manager is sent a message it may ignore, to wake its loop."""
        with XConnection(self.display_number) as x:
            announced = x.atom("_NET_SUPPORTING_WM_CHECK")
            poll(lambda: alive() and x.get_property(x.root, announced), timeout,
                 f"{name} to announce itself (_NET_SUPPORTING_WM_CHECK on the root)")
            wm_state, wake = x.atom("WM_STATE"), x.atom("_PLINNET_DESKTOP_WAKE")
            probe = x.create_window(0, 0, 16, 16)
            x.set_property(probe, WM_NAME, STRING, 8, b"plinnet_desktop probe")
            x.map_window(probe)
            woken = [time.monotonic()]

            def managed():
                alive()
                if x.get_property(probe, wm_state) or x.parent(probe) != x.root:
                    return True
                if time.monotonic() - woken[0] >= 0.1:
                    x.client_message(probe, wake)
                    woken[0] = time.monotonic()
                return False
            poll(managed, timeout, f"{name} to manage a probe window (WM_STATE or a frame)")
            x.destroy_window(probe)
            clients = x.atom("_NET_CLIENT_LIST")
            poll(lambda: alive() and probe not in x.window_list(x.root, clients), timeout,
                 f"{name} to let the destroyed probe window go (_NET_CLIENT_LIST)")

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

    def release_during_grab(self, keysym):
        """Lets a held key go while another program holds the keyboard for a moment: the release
        goes to that program, and the focused window sees only its focus go and come back, too
        quickly for a toolkit to count it as leaving."""
        with XConnection(self.display_number) as x:
            keycode = x.keycode(keysym)
            x.grab_keyboard()
            x.fake_key(keycode, press=False)
            x.ungrab_keyboard()
            x.sync()

    def work_area(self):
        """The desktop's work area, (x, y, width, height): what the panels leave free
        (_NET_WORKAREA of the first desktop), or None before a window manager sets it."""
        value = self.prop(self.root_window(), "_NET_WORKAREA")
        return tuple(int(v) for v in value.split(",")[:4]) if value else None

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
