# SPDX-License-Identifier: GPL-3.0-or-later
"""A note hidden to a StatusNotifierItem tray: the desktop has a session bus with a tray host of
our own (tools/plinnet_desktop/sni_watcher.py) and no XEmbed tray. The test talks to the note's
item over the bus as a panel would: it reads the item's properties and clicks it with Activate
and ContextMenu.

Needs Debian's python3-gi, so ctest runs it with Debian's python3 (see e2e.cmake)."""
import collections
import signal

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import plinnet_e2e as e2e  # noqa: E402
from plinnet_e2e import saved_notes  # noqa: E402

ITEM = "org.kde.StatusNotifierItem"
WATCHER = "org.kde.StatusNotifierWatcher"
YELLOW = (255, 255, 128)  # palette entry 3, the window colour of a yellow note


class StatusNotifierCase(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False, "sni": True}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
                 Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        cls.bus = Gio.DBusConnection.new_for_address_sync(cls.desktop.bus_address, flags,
                                                          None, None)

    @classmethod
    def tearDownClass(cls):
        cls.bus.close_sync(None)
        super().tearDownClass()

    def call(self, name, path, interface, method, args=None, signature=None):
        params = GLib.Variant(signature, args) if signature else None
        reply = self.bus.call_sync(name, path, interface, method, params, None,
                                   Gio.DBusCallFlags.NONE, 5000, None)
        return reply.unpack() if reply else ()

    def items_of(self, note):
        """The items that the tray host holds for the note's process, as (name, path)."""
        (held,) = self.call(WATCHER, "/StatusNotifierWatcher", "org.freedesktop.DBus.Properties",
                            "Get", (WATCHER, "RegisteredStatusNotifierItems"), "(ss)")
        items = []
        for entry in held:
            name, path = entry[:entry.index("/")], entry[entry.index("/"):]
            try:
                (pid,) = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                   (name,), "(s)")
            except GLib.Error:
                continue  # gone meanwhile
            if pid == note.pid:
                items.append((name, path))
        return items

    def properties(self, item):
        return self.call(*item, "org.freedesktop.DBus.Properties", "GetAll", (ITEM,), "(s)")[0]

    def menu_labels(self, item, path):
        """The labels of the shown items of the menu the item publishes at path, in order."""
        _, (_, _, entries) = self.call(item[0], path, "com.canonical.dbusmenu", "GetLayout",
                                       (0, 1, ["label", "visible"]), "(iias)")
        return [props["label"] for _, props, _ in entries
                if props.get("visible", True) and "label" in props]

    def click(self, item, method, x=900, y=750):
        """A click on the item as a panel reports it, at (x, y) on the screen."""
        self.call(*item, ITEM, method, (x, y), "(ii)")

    def start_yellow_note(self, text=""):
        note = self.start_note(home=self.new_home(Color=3))
        note.wait_geometry(e2e.START_PLACE)
        self.type_into(note, text)
        return note

    def hide(self, note):
        """F4; returns the note's one item once the window has gone."""
        d = self.desktop
        d.activate(note.window)
        d.key("F4")
        items = e2e.poll(lambda: self.items_of(note), what="the note's item in the tray host")
        e2e.poll(lambda: not d.is_viewable(note.window), what="the window to be unmapped")
        self.assertEqual(len(items), 1, items)
        return items[0]


class StatusNotifierItemTest(StatusNotifierCase):

    def test_item_shows_the_notes_colour_and_tip_and_activate_restores_the_window(self):
        d = self.desktop
        note = self.start_yellow_note("Call the plumber today")
        d.run(["xdotool", "windowmove", str(note.window), "300", "200"])
        d.run(["xdotool", "windowsize", str(note.window), "260", "150"])
        before = note.wait_geometry((300, 200, 260, 150))

        item = self.hide(note)
        self.assertEqual(note.windows(), [], "nothing of the note may stay mapped")
        props = self.properties(item)
        self.assertEqual(props["Status"], "Active")
        self.assertEqual(props["ToolTip"][2], "Call the plumber")
        # The item publishes the items of a hidden note's menu for hosts that show the menu
        # themselves; a host that asks the item through ContextMenu gets the note's own menu.
        self.assertFalse(props["ItemIsMenu"])
        self.assertEqual(self.menu_labels(item, props["Menu"]), ["Show", "New Note", "Close"])
        # One picture per size a panel may ask for, each in the note's colour (ARGB, big-endian).
        sizes = set()
        for width, height, data in props["IconPixmap"]:
            sizes.add(width)
            argb = bytes(data)
            colours = collections.Counter(tuple(argb[i + 1:i + 4])
                                          for i in range(0, len(argb), 4) if argb[i] == 255)
            self.assertEqual(colours.most_common(1)[0][0], YELLOW, (width, colours.most_common(3)))
        self.assertLessEqual({16, 22, 24, 32}, sizes)

        self.click(item, "Activate")
        e2e.poll(lambda: d.is_viewable(note.window), what="the window back after Activate")
        self.assertEqual(note.geometry(), before)
        self.assertIn("_NET_WM_STATE_ABOVE", d.wm_state(note.window))
        e2e.poll(lambda: not self.items_of(note), what="the item to leave the tray host")
        # The keyboard is in the text again.
        d.type_text(" back")
        note.signal()
        self.assertEqual(note.wait_exit(), 0)
        self.assertEqual(saved_notes(note.store_path())[0][30:], "Call the plumber today back")

    def test_context_menu_opens_the_tray_menu_whose_close_saves_and_removes_the_item(self):
        d = self.desktop
        note = self.start_yellow_note("from the panel")
        item = self.hide(note)
        d.mouse_move(700, 500)
        self.click(item, "ContextMenu", 700, 500)
        menu = note.wait_window(predicate=lambda w: w != note.window)
        x, y, _, _ = d.geometry(menu)
        self.assertEqual((x, y), (700, 500), "the menu opens at the pointer")
        # Close is the last item; Up from no item goes to it.
        d.key("Up", "Return")
        self.assertEqual(note.wait_exit(), 0)
        self.assertEqual([r[30:] for r in saved_notes(note.store_path())], ["from the panel"])
        self.assertEqual(note.windows(), [])
        self.assertEqual(self.items_of(note), [])
        self.assertIn(f"unregistered {item[0]} {item[1]} {item[0]}", d.sni_events())


class TrayHostGoesAwayTest(StatusNotifierCase):
    """Ends and restarts the desktop's tray host, so on a desktop of its own."""

    def test_a_host_gone_for_good_gives_the_window_back_and_one_that_returns_keeps_the_icon(self):
        d = self.desktop
        # The note waits 3 s for a tray to come back.
        for case in ("host returns", "watcher quits", "host leaves, watcher stays"):
            with self.subTest(case=case):
                note = self.start_yellow_note()
                item = self.hide(note)
                if case == "host returns":
                    d.stop_sni_host()
                    d.restart_sni_host()
                    again = e2e.poll(lambda: self.items_of(note), what="the item registered anew")
                    self.assertEqual(again, [item])
                    self.assertTrue(note.stays_alive(4))
                    self.assertFalse(d.is_viewable(note.window), "shown though the tray is back")
                    note.stop()
                    continue
                try:
                    if case == "watcher quits":
                        d.stop_sni_host()
                    else:
                        d.signal_sni_host(signal.SIGUSR1)
                    e2e.poll(lambda: d.is_viewable(note.window),
                             what="the window back without a tray")
                    self.assertIn("the system tray went away", note.stderr())
                finally:
                    note.stop()
                    if case == "watcher quits":
                        d.restart_sni_host()
                    else:
                        d.signal_sni_host(signal.SIGUSR2)


if __name__ == "__main__":
    e2e.main()
