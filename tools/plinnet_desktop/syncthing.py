# SPDX-License-Identifier: GPL-3.0-or-later
"""Two Syncthing daemons on this machine, "computer A" and "computer B", sharing one folder.

The sync folder's end-to-end test runs them: each has its own home under a scratch folder, talks
only over 127.0.0.1 (no discovery, relays, NAT traversal, usage or crash reports, upgrades) and
shares the folder FOLDER_ID, at folder_a on A and folder_b on B. The watcher is on with its least
delay, so a change reaches the other side in about a second; scan() makes it at once.

    with SyncPair(scratch, folder_a, folder_b) as pair:   # both up, connected, in sync
        write a file in folder_a
        pair.wait_in_sync()
        pair.pause("b"); change both sides; pair.resume("b"); pair.wait_in_sync()

A conflict (both sides changed a file while apart) keeps the version with the newer mtime under
the file's name, and the other beside it as NAME.sync-conflict-YYYYMMDD-HHMMSS-DEVICE.EXT, in
both folders.

Every daemon talks REST on 127.0.0.1 with an API key of its own; stop() shuts them down through
it and makes sure that no process of theirs is left, even after a start that failed halfway.

`python3 tools/plinnet_desktop/syncthing.py --self-check` runs a pair through a file's life and
a conflict, timing each step. Standard library only.
"""

import json
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request
import xml.etree.ElementTree as ET

if __package__:
    from .wait import DesktopError, poll
else:  # run as a script: the package is this file's folder
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from plinnet_desktop.wait import DesktopError, poll

SYNCTHING = "syncthing"
FOLDER_ID = "plinnet-notes"
SIDES = ("a", "b")
# Generous: a parallel build may hog the cores while the daemons hash and connect.
START_TIMEOUT = 60.0
SYNC_TIMEOUT = 60.0
STOP_TIMEOUT = 20.0
REST_TIMEOUT = 10.0
POLL_INTERVAL = 0.05
# How often start() picks new ports when another program took one of them meanwhile.
PORT_ATTEMPTS = 3

# Names Syncthing keeps in a folder for itself, or only while it writes a file.
_OWN_NAMES = (".stfolder", ".stversions", ".stignore")
# Another process's proxy settings must not route 127.0.0.1 (Syncthing's dialer honours them).
_PROXY_VARIABLES = ("all_proxy", "http_proxy", "https_proxy", "no_proxy", "ftp_proxy")


def unavailable_reason():
    """Why a pair cannot run here, or None when it can: a test skips with this string."""
    if shutil.which(SYNCTHING) is None:
        return ("syncthing is not installed (Debian's package syncthing): "
                "run scripts/install-deps.sh")
    return None


def available():
    return unavailable_reason() is None


def _free_ports(count):
    """count distinct free TCP ports on 127.0.0.1. Each is bound to port 0 (the kernel hands out
    one nobody holds) and held until all are picked, so they differ; start() still copes with a
    port taken by someone else before the daemon binds it."""
    held = []
    try:
        for _ in range(count):
            s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            held.append(s)
            s.bind(("127.0.0.1", 0))
        return [s.getsockname()[1] for s in held]
    finally:
        for s in held:
            s.close()


def _child_env(home):
    env = {k: v for k, v in os.environ.items()
           if k.lower() not in _PROXY_VARIABLES and not k.startswith(("XDG_", "ST"))}
    env.update(HOME=home, STNODEFAULTFOLDER="1", STNOUPGRADE="1", STNORESTART="1")
    # `syncthing serve` is otherwise a monitor that runs the daemon as its child and outlives
    # nothing: killed, it leaves the daemon running. STMONITORED tells 1.19 that it is that
    # child already, so the process we start is the daemon (and dies with us, see launch()).
    env["STMONITORED"] = "1"
    return env


def _set(parent, tag, value):
    """parent's child element tag (made if missing) holding value."""
    element = parent.find(tag)
    if element is None:
        element = ET.SubElement(parent, tag)
    element.text = str(value)
    return element


def _process_group_members(pgid):
    """The PIDs of the running processes in process group pgid, read from /proc."""
    members = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        # pid (comm) state ppid pgrp ...: comm may hold spaces and parentheses.
        fields = stat[stat.rfind(b")") + 2:].split()
        # A zombie has ended already; its reaping is up to its parent.
        if len(fields) > 2 and int(fields[2]) == pgid and fields[0] != b"Z":
            members.append(int(entry))
    return members


class Daemon:
    """One side: a Syncthing home, its ports, its API key, its process and its REST API."""

    def __init__(self, side, home, folder):
        self.side, self.home, self.folder = side, home, folder
        self.name = f"computer-{side}"
        self.config_path = os.path.join(home, "config.xml")
        self.log_path = os.path.join(home, "syncthing.log")
        self.api_key = secrets.token_urlsafe(24)
        self.gui_port = self.listen_port = None
        self.device_id = None
        self.proc = None
        self.log_start = 0
        self._opener = urllib.request.build_opener(urllib.request.ProxyHandler({}))

    # Setting up

    def generate(self):
        result = subprocess.run(
            [SYNCTHING, "generate", "--home", self.home, "--no-default-folder",
             "--skip-port-probing"],
            stdin=subprocess.DEVNULL, capture_output=True, text=True, env=_child_env(self.home),
            timeout=START_TIMEOUT)
        if result.returncode != 0 or not os.path.exists(self.config_path):
            raise DesktopError(f"syncthing generate for {self.name} failed with status "
                               f"{result.returncode}: {(result.stdout + result.stderr).strip()}")
        self.device_id = ET.parse(self.config_path).getroot().find("device").get("id")

    def configure(self, peer, folder_id, dials):
        """Writes config.xml: REST on 127.0.0.1:gui_port with api_key, the peer (at its static
        address if this side dials), nothing beyond 127.0.0.1, and the folder shared with the
        peer."""
        tree = ET.parse(self.config_path)
        root = tree.getroot()
        defaults = root.find("defaults")

        for folder in root.findall("folder"):
            root.remove(folder)
        for device in root.findall("device"):
            if device.get("id") != self.device_id:
                root.remove(device)
        root.find("device").set("name", self.name)

        gui = root.find("gui")
        gui.set("enabled", "true")
        gui.set("tls", "false")
        _set(gui, "address", f"127.0.0.1:{self.gui_port}")
        _set(gui, "apikey", self.api_key)

        options = root.find("options")
        for extra in options.findall("listenAddress")[1:]:
            options.remove(extra)
        # Syncthing dials from the port of a listener of the same scheme as the address it
        # dials (tcp://), so every redial would be the same TCP connection as the last one, and
        # be held up by what is left of it. Listening as tcp4:// makes it dial from any port.
        _set(options, "listenAddress", f"tcp4://127.0.0.1:{self.listen_port}")
        for tag, value in (("globalAnnounceEnabled", "false"), ("localAnnounceEnabled", "false"),
                           ("relaysEnabled", "false"), ("natEnabled", "false"),
                           ("announceLANAddresses", "false"), ("startBrowser", "false"),
                           ("urAccepted", -1), ("crashReportingEnabled", "false"),
                           ("autoUpgradeIntervalH", 0), ("stunKeepaliveStartS", 0),
                           ("reconnectionIntervalS", 1), ("restartOnWakeup", "false"),
                           ("setLowPriority", "false")):
            _set(options, tag, value)

        device = _copy(defaults.find("device"))
        device.set("id", peer.device_id)
        device.set("name", peer.name)
        # Without discovery a peer at "dynamic" is never dialled, only answered.
        _set(device, "address", f"tcp://127.0.0.1:{peer.listen_port}" if dials else "dynamic")
        _set(device, "paused", "false")
        root.insert(list(root).index(gui), device)

        folder = _copy(defaults.find("folder"))
        folder.attrib.update(id=folder_id, label="Plinnet notes", path=self.folder,
                             type="sendreceive", fsWatcherEnabled="true", fsWatcherDelayS="1",
                             ignorePerms="true")
        for member in folder.findall("device"):
            folder.remove(member)
        for device_id in (self.device_id, peer.device_id):
            member = ET.SubElement(folder, "device", id=device_id, introducedBy="")
            ET.SubElement(member, "encryptionPassword")
        versioning = folder.find("versioning")
        if versioning is not None:
            versioning.attrib.pop("type", None)
        _set(folder, "paused", "false")
        root.insert(list(root).index(gui), folder)

        tree.write(self.config_path, encoding="unicode")

    # Running

    def launch(self):
        log = open(self.log_path, "ab")
        self.log_start = log.tell()
        try:
            self.proc = subprocess.Popen(
                [SYNCTHING, "serve", "--home", self.home, "--no-browser", "--no-restart",
                 "--no-upgrade", "--no-default-folder", "--logflags=3"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                env=_child_env(self.home), start_new_session=True, preexec_fn=_die_with_parent)
        except OSError as e:
            raise DesktopError(f"cannot start syncthing for {self.name}: {e}") from e
        finally:
            log.close()

    def port_taken(self):
        """Whether the log since the last launch() says that an address was in use."""
        try:
            with open(self.log_path, "rb") as f:
                f.seek(self.log_start)
                return b"address already in use" in f.read()
        except OSError:
            return False

    def log_tail(self, chars=1500):
        try:
            with open(self.log_path, errors="replace") as f:
                return f.read()[-chars:].strip() or "(no output)"
        except OSError:
            return "(no log)"

    def check_alive(self):
        if self.proc is not None and self.proc.poll() is not None:
            raise DesktopError(f"syncthing of {self.name} exited with status "
                               f"{self.proc.returncode}; its log ({self.log_path}) ends: "
                               f"{self.log_tail()}")

    def leftovers(self):
        """PIDs still running of what launch() started (its session's process group)."""
        if self.proc is None:
            return []
        self.proc.poll()  # reaps the monitor if it has ended
        return _process_group_members(self.proc.pid)

    def signal_all(self, sig):
        if self.leftovers():
            try:
                os.killpg(self.proc.pid, sig)
            except ProcessLookupError:
                pass

    # REST

    def rest(self, method, path, params=None, body=None, timeout=REST_TIMEOUT):
        """Calls the REST API; returns the decoded JSON answer (None when empty). HTTP errors
        raise DesktopError; a daemon that does not answer raises OSError (as poll() expects)."""
        url = f"http://127.0.0.1:{self.gui_port}{path}"
        if params:
            url += "?" + urllib.parse.urlencode(params)
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(url, data=data, method=method,
                                         headers={"X-API-Key": self.api_key})
        if data is not None:
            request.add_header("Content-Type", "application/json")
        try:
            with self._opener.open(request, timeout=timeout) as response:
                text = response.read().decode(errors="replace")
        except urllib.error.HTTPError as e:
            detail = e.read().decode(errors="replace").strip()
            raise DesktopError(f"{method} {path} on {self.name} answered {e.code}: "
                               f"{detail}") from None
        return json.loads(text) if text.strip() else None

    def folder_status(self, folder_id):
        return self.rest("GET", "/rest/db/status", {"folder": folder_id})

    def connected_to(self, peer):
        connections = self.rest("GET", "/rest/system/connections")["connections"]
        return bool(connections.get(peer.device_id, {}).get("connected"))

    def listen_error(self):
        """The error of the sync listener, e.g. its port taken by another program, or None."""
        status = self.rest("GET", "/rest/system/status")
        for address, service in (status.get("connectionServiceStatus") or {}).items():
            if service.get("error"):
                return f"{address}: {service['error']}"
        return None


class _PortTaken(Exception):
    """Another program took a port of a daemon between our picking it and its binding it."""


def _copy(element):
    return ET.fromstring(ET.tostring(element))


def _die_with_parent():
    """preexec_fn: if the Python process is killed (a ctest timeout sends SIGKILL), the daemon
    goes too instead of lingering."""
    try:
        import ctypes
        ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except OSError:
        pass


def _is_own_name(name):
    return (name in _OWN_NAMES or name.startswith("~syncthing~")
            or (name.startswith(".syncthing.") and name.endswith(".tmp")))


def folder_contents(folder):
    """{relative path: bytes} of the files in folder, and the set of its subfolders, without
    what Syncthing keeps there for itself."""
    files, folders = {}, set()
    for parent, subfolders, names in os.walk(folder):
        subfolders[:] = [d for d in subfolders if not _is_own_name(d)]
        relative = os.path.relpath(parent, folder)
        for d in subfolders:
            folders.add(os.path.normpath(os.path.join(relative, d)))
        for name in names:
            if _is_own_name(name):
                continue
            path = os.path.join(parent, name)
            try:
                with open(path, "rb") as f:
                    files[os.path.normpath(os.path.join(relative, name))] = f.read()
            except FileNotFoundError:  # gone while we looked
                continue
    return files, folders


class SyncPair:
    """Computer A and computer B: two Syncthing daemons sharing folder_id at folder_a and
    folder_b. The homes (config, keys, database, syncthing.log) are made in scratch_root, which
    the caller owns. The constructor only writes the configs; start() runs the daemons."""

    def __init__(self, scratch_root, folder_a, folder_b, folder_id=FOLDER_ID):
        reason = unavailable_reason()
        if reason:
            raise DesktopError(reason)
        self.folder_id = folder_id
        self.daemons = {}
        for side, folder in zip(SIDES, (folder_a, folder_b)):
            folder = os.path.abspath(folder)
            os.makedirs(folder, exist_ok=True)
            home = tempfile.mkdtemp(prefix=f"syncthing-{side}-", dir=scratch_root)
            self.daemons[side] = Daemon(side, home, folder)
        for daemon in self.daemons.values():
            daemon.generate()
        self._configure()

    def _configure(self):
        ports = _free_ports(2 * len(SIDES))
        for daemon in self.daemons.values():
            daemon.gui_port, daemon.listen_port = ports.pop(), ports.pop()
        # Only A dials, B answers. When both dial each other at the same moment (both coming
        # up, or one resumed), 1.19 can hang both connections in their Hello exchange until its
        # 20 s timeout, then redial both at once and hang again.
        for daemon in self.daemons.values():
            daemon.configure(self.peer(daemon), self.folder_id, dials=daemon.side == SIDES[0])

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()
        return False

    # The sides

    def daemon(self, side):
        try:
            return self.daemons[side.lower()]
        except (KeyError, AttributeError):
            raise ValueError(f"no side {side!r}: a side is one of {SIDES}") from None

    def peer(self, daemon):
        return next(d for d in self.daemons.values() if d is not daemon)

    def folder(self, side):
        return self.daemon(side).folder

    def device_id(self, side):
        return self.daemon(side).device_id

    def rest(self, side, method, path, params=None, body=None):
        """Any REST call on that side, for what the methods here do not cover."""
        return self.daemon(side).rest(method, path, params, body)

    def files(self, side):
        """{name: bytes} of the files in that side's folder (Syncthing's own left out)."""
        return folder_contents(self.folder(side))[0]

    def conflicts(self, side):
        """The names of the conflict copies in that side's folder, sorted."""
        return sorted(name for name in self.files(side) if ".sync-conflict-" in name)

    # Starting and stopping

    def start(self, timeout=START_TIMEOUT):
        """Starts both daemons; returns once both answer REST, are connected to each other and
        hold the same files with the folder idle. Stops both again if any of that fails.
        Started already, it only returns self (so `with pair.start():` works too)."""
        if any(d.proc is not None for d in self.daemons.values()):
            return self
        try:
            for attempt in range(1, PORT_ATTEMPTS + 1):
                try:
                    self._launch(timeout)
                    break
                except _PortTaken as e:
                    if attempt == PORT_ATTEMPTS:
                        raise DesktopError(f"a port was taken {attempt} times over: {e}") from None
                # Another program took a port after we picked it: new ports for both.
                self._stop_daemons()
                self._configure()
            self._poll(self._connected, timeout, "A and B to connect over 127.0.0.1")
            self._poll(self._idle, timeout, f"the folder {self.folder_id} to be idle on both")
            self._check_watchers()
            self.wait_in_sync(timeout)
        except BaseException:
            self.stop()
            raise
        return self

    def _launch(self, timeout):
        """Starts both and waits until they answer REST and listen; raises _PortTaken when a
        port of theirs is in use by another program."""
        try:
            # B, which only answers, first: A's first dial finds it listening, rather than
            # backing off for seconds.
            for daemon in reversed(self.daemons.values()):
                daemon.launch()
                self._poll(lambda d=daemon: d.rest("GET", "/rest/system/ping", timeout=2),
                           timeout, f"the REST API of {daemon.name} on 127.0.0.1:"
                           f"{daemon.gui_port} to answer")
        except DesktopError as e:
            # A GUI port in use ends the daemon at once.
            if any(d.proc is not None and d.proc.poll() is not None and d.port_taken()
                   for d in self.daemons.values()):
                raise _PortTaken(str(e)) from None
            raise
        errors = self._poll(self._listeners_settled, timeout, "both sync listeners to come up")
        if errors is not True:
            raise _PortTaken("; ".join(errors))

    def stop(self, timeout=STOP_TIMEOUT):
        """Shuts both down through REST and waits until every process they started has ended,
        killing what is left after timeout seconds. Safe to call at any time, and again."""
        self._stop_daemons(timeout)

    def _stop_daemons(self, timeout=STOP_TIMEOUT):
        running = [d for d in self.daemons.values() if d.proc is not None]
        for daemon in running:
            if daemon.proc.poll() is None:
                try:
                    daemon.rest("POST", "/rest/system/shutdown", timeout=3)
                except (OSError, DesktopError):
                    daemon.signal_all(signal.SIGTERM)
        gone = lambda: not any(d.leftovers() for d in running)
        try:
            poll(gone, timeout, "both syncthing daemons to shut down", POLL_INTERVAL)
        except DesktopError:
            for daemon in running:
                daemon.signal_all(signal.SIGKILL)
            poll(gone, 10, "the killed syncthing daemons to end", POLL_INTERVAL)
        for daemon in running:
            daemon.proc.wait()
            daemon.proc = None

    # Steering the sides

    def scan(self, side, name=None):
        """Has that side rescan its folder (or only the file or subfolder name, relative to
        it) now; returns once the scan is done."""
        params = {"folder": self.folder_id}
        if name is not None:
            params["sub"] = name
        self.daemon(side).rest("POST", "/rest/db/scan", params)

    def pause(self, side, what="device", timeout=START_TIMEOUT):
        """Takes that side apart from the other until resume(side, what). what="device" (the
        default) pauses its connection to the other computer: both keep seeing their own
        changes, as two computers off the network do. what="folder" pauses the folder on that
        side: it neither notices nor takes changes until resumed."""
        daemon = self.daemon(side)
        if what == "device":
            peer = self.peer(daemon)
            daemon.rest("PATCH", f"/rest/config/devices/{peer.device_id}", body={"paused": True})
            self._poll(lambda: not daemon.connected_to(peer) and not peer.connected_to(daemon),
                       timeout, f"{daemon.name} and {peer.name} to disconnect")
        elif what == "folder":
            daemon.rest("PATCH", f"/rest/config/folders/{self.folder_id}", body={"paused": True})
            # 1.19 reports a paused folder with an empty state.
            self._poll(lambda: self._folder_state(daemon) in ("paused", ""), timeout,
                       f"the folder {self.folder_id} on {daemon.name} to be paused")
        else:
            raise ValueError(f"pause what={what!r}: 'device' or 'folder'")

    def resume(self, side, what="device", timeout=START_TIMEOUT):
        """Undoes pause(side, what); returns once the two are connected (or the folder runs)
        again. For a device, both folders are scanned first, so that each side's changes made
        meanwhile are known before they meet, watcher or not. Reconnecting takes up to about
        5 s: 1.19 dials no more often than that."""
        daemon = self.daemon(side)
        peer = self.peer(daemon)
        if what == "device":
            for d in self.daemons.values():
                self.scan(d.side)
            daemon.rest("PATCH", f"/rest/config/devices/{peer.device_id}", body={"paused": False})
        elif what == "folder":
            daemon.rest("PATCH", f"/rest/config/folders/{self.folder_id}", body={"paused": False})
            self._poll(lambda: self._folder_state(daemon) not in ("paused", ""), timeout,
                       f"the folder {self.folder_id} on {daemon.name} to run again")
        else:
            raise ValueError(f"resume what={what!r}: 'device' or 'folder'")
        self._poll(self._connected, timeout, f"{daemon.name} and {peer.name} to connect again")

    def wait_in_sync(self, timeout=SYNC_TIMEOUT):
        """Returns once both folders hold the same files (names and contents) and each side is
        connected, idle, needs nothing and knows the other complete; on timeout fails saying
        what still differed."""
        last = []

        def in_sync():
            last[:] = self._differences()
            return not last

        try:
            self._poll(in_sync, timeout, "A and B to be in sync")
        except DesktopError as e:
            raise DesktopError(f"{e}; still: " + "; ".join(last or ["(no answer)"])) from None

    # What the polls look at

    def _poll(self, condition, timeout, what):
        def checked():
            for daemon in self.daemons.values():
                daemon.check_alive()
            return condition()
        return poll(checked, timeout, what, POLL_INTERVAL)

    def _listeners_settled(self):
        """True once both listen; the errors if a listener failed (an address in use)."""
        errors = []
        for daemon in self.daemons.values():
            error = daemon.listen_error()
            if error:
                errors.append(f"{daemon.name}: {error}")
        if not errors:
            return True
        if any("address already in use" in e for e in errors):
            return errors
        return False  # still coming up

    def _connected(self):
        a, b = self.daemons.values()
        return a.connected_to(b) and b.connected_to(a)

    def _folder_state(self, daemon):
        try:
            return daemon.folder_status(self.folder_id).get("state", "")
        except DesktopError as e:
            if "paused" in str(e):
                return "paused"
            raise

    def _idle(self):
        return all(self._folder_state(d) == "idle" for d in self.daemons.values())

    def _check_watchers(self):
        for daemon in self.daemons.values():
            error = daemon.folder_status(self.folder_id).get("watchError")
            if error:
                raise DesktopError(f"the folder watcher of {daemon.name} failed: {error}")

    def _differences(self):
        """What keeps the two from being in sync, as readable lines; empty when in sync."""
        out = []
        for daemon in self.daemons.values():
            peer = self.peer(daemon)
            if not daemon.connected_to(peer):
                out.append(f"{daemon.name} is not connected to {peer.name}")
            status = daemon.folder_status(self.folder_id)
            if status.get("state") != "idle":
                out.append(f"the folder on {daemon.name} is {status.get('state') or 'not up'}")
            if status.get("needTotalItems"):
                out.append(f"{daemon.name} needs {status['needTotalItems']} items")
            if status.get("watchError"):
                out.append(f"the watcher on {daemon.name} failed: {status['watchError']}")
            if status.get("pullErrors"):
                out.append(f"{daemon.name} has {status['pullErrors']} pull errors")
            completion = daemon.rest("GET", "/rest/db/completion",
                                     {"folder": self.folder_id, "device": peer.device_id})
            if completion.get("completion") != 100 or completion.get("needItems"):
                out.append(f"{daemon.name} sees {peer.name} "
                           f"{completion.get('completion') or 0:.0f}% complete")
        (files_a, dirs_a), (files_b, dirs_b) = (folder_contents(d.folder)
                                                for d in self.daemons.values())
        for names, where in ((sorted(set(files_a) - set(files_b)), "only on A"),
                             (sorted(set(files_b) - set(files_a)), "only on B"),
                             (sorted(dirs_a ^ dirs_b), "a subfolder on one side only"),
                             (sorted(n for n in set(files_a) & set(files_b)
                                     if files_a[n] != files_b[n]), "different on A and B")):
            if names:
                out.append(f"{where}: {', '.join(names)}")
        return out


# The self-check

def _write(path, text, mtime=None):
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


def _wait_for(condition, what, timeout=SYNC_TIMEOUT):
    start = time.monotonic()
    poll(condition, timeout, what, POLL_INTERVAL)
    return time.monotonic() - start


def self_check():
    """A file made, changed and deleted, each side in turn, then a conflict; prints the times."""
    reason = unavailable_reason()
    if reason:
        print(f"cannot run: {reason}", file=sys.stderr)
        return 1
    root = tempfile.mkdtemp(prefix="plinnet-syncthing-check-")
    times = []

    def step(label, seconds):
        times.append((label, seconds))
        print(f"{label:<52} {seconds:6.2f} s", flush=True)

    def read(folder, name):
        try:
            with open(os.path.join(folder, name), encoding="utf-8") as f:
                return f.read()
        except FileNotFoundError:
            return None

    try:
        a, b = os.path.join(root, "notes-a"), os.path.join(root, "notes-b")
        t = time.monotonic()
        pair = SyncPair(root, a, b)
        step("configs generated", time.monotonic() - t)
        t = time.monotonic()
        with pair:
            step("started, connected and in sync", time.monotonic() - t)
            print(f"  A: REST 127.0.0.1:{pair.daemon('a').gui_port}, listens "
                  f"127.0.0.1:{pair.daemon('a').listen_port}, {pair.device_id('a')[:7]}")
            print(f"  B: REST 127.0.0.1:{pair.daemon('b').gui_port}, listens "
                  f"127.0.0.1:{pair.daemon('b').listen_port}, {pair.device_id('b')[:7]}")

            _write(os.path.join(a, "note.txt"), "made on A\n")
            step("new on A, seen on B (watcher)",
                 _wait_for(lambda: read(b, "note.txt") == "made on A\n", "note.txt on B"))

            _write(os.path.join(b, "note.txt"), "changed on B\n")
            step("changed on B, seen on A (watcher)",
                 _wait_for(lambda: read(a, "note.txt") == "changed on B\n",
                           "the change on A"))

            _write(os.path.join(a, "note.txt"), "changed on A\n")
            t = time.monotonic()
            pair.scan("a", "note.txt")
            _wait_for(lambda: read(b, "note.txt") == "changed on A\n", "the change on B")
            step("changed on A, seen on B (scan of the file)", time.monotonic() - t)

            os.remove(os.path.join(b, "note.txt"))
            step("deleted on B, gone on A (watcher)",
                 _wait_for(lambda: read(a, "note.txt") is None, "note.txt gone on A"))
            t = time.monotonic()
            pair.wait_in_sync()
            step("wait_in_sync after that", time.monotonic() - t)

            _write(os.path.join(a, "both.txt"), "before\n")
            pair.scan("a", "both.txt")
            pair.wait_in_sync()
            t = time.monotonic()
            pair.pause("b")
            step("B paused (disconnected)", time.monotonic() - t)
            now = time.time()
            _write(os.path.join(a, "both.txt"), "older, on A\n", now - 10)
            _write(os.path.join(b, "both.txt"), "newer, on B\n", now)
            t = time.monotonic()
            pair.resume("b")
            pair.wait_in_sync()
            step("B resumed, conflict resolved and in sync", time.monotonic() - t)
            for side in SIDES:
                files = pair.files(side)
                conflicts = pair.conflicts(side)
                if files.get("both.txt") != b"newer, on B\n":
                    raise DesktopError(f"both.txt on {side} holds {files.get('both.txt')!r}, "
                                       "not the newer version")
                if len(conflicts) != 1 or files[conflicts[0]] != b"older, on A\n":
                    raise DesktopError(f"conflict copies on {side}: "
                                       f"{ {n: files[n] for n in conflicts} }")
            print(f"  conflict copy: {pair.conflicts('a')[0]}")

            t = time.monotonic()
            pair.pause("a", what="folder")
            _write(os.path.join(a, "later.txt"), "written while A's folder paused\n")
            pair.resume("a", what="folder")
            pair.wait_in_sync()
            step("A's folder paused, a file written, resumed, in sync", time.monotonic() - t)
            t = time.monotonic()
        step("stopped", time.monotonic() - t)
        daemons = pair.daemons.values()
        if any(d.proc is not None for d in daemons):
            raise DesktopError("a daemon is left after stop()")
        print(f"self-check passed in {sum(s for _, s in times):.1f} s")
        return 0
    finally:
        if os.environ.get("PLINNET_DESKTOP_KEEP"):
            print(f"kept: {root}")
        else:
            shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    if sys.argv[1:] != ["--self-check"]:
        sys.exit(f"usage: {sys.argv[0]} --self-check")
    sys.exit(self_check())
