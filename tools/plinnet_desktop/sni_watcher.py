# SPDX-License-Identifier: GPL-3.0-or-later
"""A small StatusNotifierItem tray host for a private session bus: it owns
org.kde.StatusNotifierWatcher, says that a host is there, and takes in the items that register,
as a desktop panel's tray does. It shows nothing: a test reads the items' properties and clicks
them over the bus itself.

Run it as `python3 sni_watcher.py` with DBUS_SESSION_BUS_ADDRESS set (Desktop(sni=True) does).
It says what happens on stdout, one line each:

    ready
    registered SERVICE PATH OWNER        (an item came in; OWNER is its connection's unique name)
    unregistered SERVICE PATH OWNER      (its service name or its connection went away)
    gone NAME                            (a connection left the bus, an item's or another's)
    no host                              (after SIGUSR1)
    host                                 (after SIGUSR2)

SIGUSR1 makes its host leave while the watcher stays (a panel that quits while the desktop's
watcher runs on), SIGUSR2 brings the host back; SIGTERM ends it.

It needs Debian's python3-gi (Gio); the rest of plinnet_desktop needs only the standard library.
"""

import os
import signal
import sys

try:
    import gi
    gi.require_version("Gio", "2.0")
    from gi.repository import Gio, GLib
except (ImportError, ValueError) as e:
    sys.exit(f"sni_watcher: {sys.executable} cannot import Gio ({e}): run it with Debian's "
             f"python3, with python3-gi installed (scripts/install-deps.sh)")

WATCHER = "org.kde.StatusNotifierWatcher"
WATCHER_PATH = "/StatusNotifierWatcher"
ITEM_PATH = "/StatusNotifierItem"

INTERFACE = f"""
<node>
  <interface name="{WATCHER}">
    <method name="RegisterStatusNotifierItem"><arg name="service" type="s" direction="in"/></method>
    <method name="RegisterStatusNotifierHost"><arg name="service" type="s" direction="in"/></method>
    <property name="RegisteredStatusNotifierItems" type="as" access="read"/>
    <property name="IsStatusNotifierHostRegistered" type="b" access="read"/>
    <property name="ProtocolVersion" type="i" access="read"/>
    <signal name="StatusNotifierItemRegistered"><arg type="s"/></signal>
    <signal name="StatusNotifierItemUnregistered"><arg type="s"/></signal>
    <signal name="StatusNotifierHostRegistered"/>
    <signal name="StatusNotifierHostUnregistered"/>
  </interface>
</node>
"""


def say(line):
    print(line, flush=True)


class Watcher:
    def __init__(self, bus):
        self.bus = bus
        self.items = {}  # "SERVICE/PATH" -> (service, path, owner)
        self.host = True
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
        bus.register_object(WATCHER_PATH, info, self.on_call, self.on_get_property, None)
        bus.signal_subscribe("org.freedesktop.DBus", "org.freedesktop.DBus", "NameOwnerChanged",
                             "/org/freedesktop/DBus", None, Gio.DBusSignalFlags.NONE,
                             self.on_name_owner_changed)

    def on_call(self, bus, sender, path, interface, method, params, invocation):
        if method == "RegisterStatusNotifierItem":
            (service,) = params.unpack()
            # An item names its bus name, or its object path on the caller's connection.
            if service.startswith("/"):
                name, item_path = sender, service
            else:
                name, item_path = service, ITEM_PATH
            owner = self.owner_of(name)
            if owner is None:
                invocation.return_dbus_error("org.freedesktop.DBus.Error.ServiceUnknown",
                                             f"{name} has no owner")
                return
            key = name + item_path
            self.items[key] = (name, item_path, owner)
            invocation.return_value(None)
            self.emit("StatusNotifierItemRegistered", GLib.Variant("(s)", (key,)))
            say(f"registered {name} {item_path} {owner}")
        elif method == "RegisterStatusNotifierHost":
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def on_get_property(self, bus, sender, path, interface, name):
        if name == "RegisteredStatusNotifierItems":
            return GLib.Variant("as", sorted(self.items))
        if name == "IsStatusNotifierHostRegistered":
            return GLib.Variant("b", self.host)
        if name == "ProtocolVersion":
            return GLib.Variant("i", 0)
        return None

    def owner_of(self, name):
        if name.startswith(":"):
            return name
        try:
            reply = self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", "GetNameOwner",
                                       GLib.Variant("(s)", (name,)), GLib.VariantType("(s)"),
                                       Gio.DBusCallFlags.NONE, 5000, None)
        except GLib.Error:
            return None
        return reply.unpack()[0]

    def on_name_owner_changed(self, bus, sender, path, interface, signal, params):
        name, old, new = params.unpack()
        if new:
            return
        if name == old:
            say(f"gone {name}")
        for key, (service, item_path, owner) in list(self.items.items()):
            if name in (service, owner):
                del self.items[key]
                self.emit("StatusNotifierItemUnregistered", GLib.Variant("(s)", (key,)))
                say(f"unregistered {service} {item_path} {owner}")

    def set_host(self, present):
        self.host = present
        self.emit("StatusNotifierHostRegistered" if present else "StatusNotifierHostUnregistered")
        say("host" if present else "no host")
        return GLib.SOURCE_CONTINUE

    def emit(self, signal, params=None):
        self.bus.emit_signal(None, WATCHER_PATH, WATCHER, signal, params)


def main():
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        sys.exit("sni_watcher: DBUS_SESSION_BUS_ADDRESS is not set")
    loop = GLib.MainLoop()
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    watcher = Watcher(bus)

    def acquired(*_):
        say("ready")

    def lost(*_):
        sys.stderr.write(f"sni_watcher: cannot own {WATCHER}\n")
        loop.quit()

    Gio.bus_own_name_on_connection(bus, WATCHER, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                                   acquired, lost)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR1, watcher.set_host, False)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGUSR2, watcher.set_host, True)
    loop.run()


if __name__ == "__main__":
    main()
