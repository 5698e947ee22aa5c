# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints what a screen reader sees of one process, as JSON on one line: the process's AT-SPI
tree, each node {"role", "name", "description", "showing", "actions", "children"}.

Run with Debian's own Python (/usr/bin/python3), which has the AT-SPI bindings, on the session
bus of the program looked at: `atspi_tree.py PID [press NAME]`. With `press NAME`, the first
showing node of that name does its first action instead, and nothing is printed.
`atspi_tree.py PID menu SECONDS` waits for an item of a menu of PID to take the focus and
prints the names of that menu's items. `atspi_tree.py start` only brings up the accessibility
bus, before any program starts.
"""

import json
import sys

import pyatspi
from gi.repository import GLib


def node(acc, depth=0):
    try:
        action = acc.queryAction()
        actions = [action.getName(i) for i in range(action.nActions)]
    except NotImplementedError:
        actions = []
    children = [] if depth > 12 else [node(c, depth + 1) for c in acc if c is not None]
    return {"role": acc.getRoleName(), "name": acc.name, "description": acc.description,
            "showing": acc.getState().contains(pyatspi.STATE_SHOWING), "actions": actions,
            "children": children}


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def find(acc, name):
    if acc.name == name and acc.getState().contains(pyatspi.STATE_SHOWING):
        return acc
    for child in acc:
        found = child is not None and find(child, name)
        if found:
            return found
    return None


def focused_menu(pid, seconds):
    """The names of the items of the first menu of process pid whose item takes the focus
    within seconds of starting to listen; a popup menu is in no window's tree, so it is met
    through its events. Prints "listening" on stderr once it listens."""
    found = []

    def on_focus(event):
        item = event.source
        if found or not event.detail1 or item.get_process_id() != pid:
            return
        menu = item.parent
        if menu is not None and item.getRoleName() == "menu item":
            found.append([c.name for c in menu if c is not None and
                          c.getRoleName() == "menu item" and
                          c.getState().contains(pyatspi.STATE_SHOWING)])
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    GLib.timeout_add(int(seconds * 1000), pyatspi.Registry.stop)
    GLib.idle_add(lambda: print("listening", file=sys.stderr, flush=True) and False)
    pyatspi.Registry.start()
    return found[0] if found else None


def main():
    if sys.argv[1] == "start":
        # Asking for the desktop starts the accessibility bus and its registry, which programs
        # look for when they start.
        pyatspi.Registry.getDesktop(0)
        return
    pid = int(sys.argv[1])
    if sys.argv[2:3] == ["menu"]:
        print(json.dumps(focused_menu(pid, float(sys.argv[3])), ensure_ascii=False))
        return
    app = application(pid)
    if app is None:
        sys.exit(f"no accessible application with pid {pid}")
    if sys.argv[2:3] == ["press"]:
        target = find(app, sys.argv[3])
        if target is None:
            sys.exit(f"nothing showing is named {sys.argv[3]!r}")
        try:
            target.queryAction().doAction(0)
        except GLib.GError as e:
            # Pressing Close ends the program before it can answer.
            if "without replying" not in str(e):
                raise
        return
    print(json.dumps(node(app), ensure_ascii=False))


if __name__ == "__main__":
    main()
