# SPDX-License-Identifier: GPL-3.0-or-later
"""The same note under each window manager Debian ships for plain X11, and under the panels
people run: one desktop per window manager or panel, the same checks on each. A test's name says
the check, its class the window manager or panel."""
import re
import signal
import subprocess

import plinnet_e2e as e2e

SKIP_STATES = {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}
# The window holding one child window per task button, by window manager.
TASK_PANES = {"icewm": "TaskPane"}
YELLOW = (255, 255, 128)  # palette entry 3, the window colour of a yellow note
# Places inside a note at the opening size, in pixels from its top-left corner.
TITLE, MENU, HIDE, CLOSE = (60, 8), (9, 9), (160, 9), (182, 9)


class WindowManagerChecks:
    """The checks; a class per window manager below mixes them into a DesktopTestCase."""

    WM = None

    def managed_note(self, **kw):
        """A started note once the window manager has taken it on."""
        note = self.start_note(**kw)
        e2e.poll(lambda: note.window in self.desktop.client_list(),
                 what=f"{self.WM} to manage the note")
        return note

    def start_xterm(self):
        """An ordinary window of another program over the note's place, with the focus."""
        d = self.desktop
        xterm = d.start_program("xterm", ["xterm", "-geometry", "80x24+0+0"])
        self.addCleanup(d.stop_program, xterm)
        window = e2e.poll(lambda: [w for w in d.windows_of_pid(xterm.pid) if d.is_viewable(w)],
                          what="the xterm to show")[0]
        # Some window managers keep a new window from taking the focus from the note; a click
        # on its title would give it anyway.
        d.activate(window)
        e2e.poll(lambda: d.active_window() == window, what="the xterm to take the focus")
        return window

    def test_opens_at_the_start_place_without_a_frame(self):
        d = self.desktop
        note = self.managed_note()
        note.wait_geometry(e2e.START_PLACE)
        self.assertIn(d.frame_extents(note.window), (None, (0, 0, 0, 0)))
        # Whether reparented or not, nothing is drawn around the window.
        self.assertEqual(d.geometry(d.top_level(note.window)), e2e.START_PLACE)

    def test_has_no_taskbar_or_pager_entry(self):
        note = self.managed_note()
        self.assertLessEqual(SKIP_STATES, self.desktop.wm_state(note.window))

    def test_is_left_out_of_the_taskbar_it_shows(self):
        d = self.desktop
        if self.WM not in TASK_PANES:
            self.skipTest(f"{self.WM} shows no taskbar of its own")
        [pane] = e2e.poll(lambda: d.windows_named(TASK_PANES[self.WM]), what="the task pane")
        self.managed_note()
        # A task button is made while its window is taken on, so once the xterm is managed
        # both windows have had their chance at one; the xterm is there to show that buttons
        # are seen at all.
        self.start_xterm()
        self.assertEqual(len(d.children(pane)), 1, "one task button, the xterm's")

    def test_stays_above_a_window_that_takes_the_focus(self):
        d = self.desktop
        note = self.managed_note()
        note.wait_geometry(e2e.START_PLACE)
        xterm = self.start_xterm()
        x, y, w, h = d.geometry(d.top_level(xterm))
        self.assertTrue(x <= 8 and y <= 8 and x + w >= 208 and y + h >= 113,
                        f"the xterm at {(x, y, w, h)} must cover the note's place")
        self.assertTrue(d.is_above(note.window, xterm), "the note went under the xterm")
        self.assertIn("_NET_WM_STATE_ABOVE", d.wm_state(note.window))

    def xdo(self, *args):
        self.desktop.run(["xdotool", *map(str, args)])

    def test_is_dragged_by_its_title(self):
        note = self.managed_note()
        note.wait_geometry(e2e.START_PLACE)
        # Pressed on the title, a few pixels first as a hand moves, then on in steps.
        self.xdo("mousemove", 8 + 30, 8 + 8, "mousedown", 1)
        self.xdo("mousemove", 8 + 32, 8 + 9)
        for i in range(1, 9):
            self.xdo("mousemove", 8 + 30 + 15 * i, 8 + 8 + 10 * i)
        self.xdo("mouseup", 1)
        # The window manager starts its move a few pixels late: the note may trail by that.
        e2e.poll(lambda: note.geometry()[2:] == (200, 105) and all(
            abs(g - w) <= 3 for g, w in zip(note.geometry()[:2], (8 + 120, 8 + 80))),
            what=f"the note dragged by 120, 80 under {self.WM}, last {note.geometry()}")

    def test_is_resized_by_its_grip(self):
        note = self.managed_note()
        note.wait_geometry(e2e.START_PLACE)
        self.xdo("mousemove", 8 + 195, 8 + 100, "mousedown", 1)
        # The bottom-right corner follows 3 pixels beyond the pointer, down to the smallest size.
        self.xdo("mousemove", 300, 220)
        note.wait_geometry((8, 8, 295, 215))
        self.xdo("mousemove", 0, 0)
        note.wait_geometry((8, 8, 79, 37))
        self.xdo("mouseup", 1)

    def test_saves_on_sigterm(self):
        d = self.desktop
        home = self.new_home()
        note = self.managed_note(home=home)
        d.activate(note.window)
        d.type_text(f"under {self.WM}")
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        [saved] = e2e.saved_notes(home.store)
        self.assertEqual(saved[30:], f"under {self.WM}")

    def test_rename_dialog_stays_up_above_its_note(self):
        d = self.desktop
        home = self.new_home()
        note = self.managed_note(home=home)
        note.wait_geometry(e2e.START_PLACE)
        d.activate(note.window)
        d.key("F3")
        dialog = note.wait_window(predicate=lambda w: d.title(w) == "Rename")
        e2e.poll(lambda: dialog in d.client_list(), what=f"{self.WM} to manage the dialog")
        transient = d.prop(dialog, "WM_TRANSIENT_FOR") or ""
        self.assertTrue(transient.endswith(hex(note.window)), transient)
        hints = d.prop(dialog, "WM_NORMAL_HINTS") or ""
        sizes = re.findall(r"program specified m(?:in|ax)imum size: (\d+ by \d+)", hints)
        self.assertTrue(len(sizes) == 2 and sizes[0] == sizes[1], f"not fixed: {hints}")
        e2e.poll(lambda: d.is_above(dialog, note.window), what="the dialog above its note")

        # Minimised anyway, as some window managers offer for every window: it comes back, and
        # the note with it. (The wait for the minimise may miss it, so quick is the return.)
        try:
            d.run(["xdotool", "windowminimize", "--sync", str(dialog)], timeout=5)
        except subprocess.SubprocessError:
            pass
        e2e.poll(lambda: d.is_viewable(dialog) and d.is_viewable(note.window)
                 and "_NET_WM_STATE_HIDDEN" not in d.wm_state(dialog),
                 what=f"the dialog and its note back after {self.WM} minimised the dialog")
        d.activate(dialog)
        d.key("Escape")
        e2e.poll(lambda: not d.is_viewable(dialog), what="the dialog to close on Esc")
        # The note is not left blocked.
        d.activate(note.window)
        d.type_text("free")
        note.signal(signal.SIGTERM)
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        [saved] = e2e.saved_notes(home.store)
        self.assertEqual(saved[30:], "free")

    def test_keeps_out_of_the_taskbar_after_a_hide_and_a_show(self):
        # A probe with the note's flags and hints; hiding the note itself comes with the tray.
        d = self.desktop
        probe = d.start_note(e2e.tool_path("plinnet_hintprobe", "PLINNET_HINTPROBE"))
        probe.signal(signal.SIGUSR1)
        probe.wait_stdout_line("hidden")
        # Until the window manager has let the window go, it may still clear the states after
        # the show wrote them; a note restored from the tray is never that quick.
        e2e.poll(lambda: probe.window not in d.client_list(),
                 what=f"{self.WM} to let the hidden probe go")
        probe.signal(signal.SIGUSR1)
        probe.wait_stdout_line("shown")
        e2e.poll(lambda: d.is_viewable(probe.window) and probe.window in d.client_list(),
                 what=f"{self.WM} to manage the probe again")
        states = d.wm_state(probe.window)
        self.assertLessEqual(SKIP_STATES | {"_NET_WM_STATE_ABOVE"}, states)


def matrix_class(wm):
    name = f"{wm.capitalize()}Test"
    options = {"wm": wm, "tray": False, "name": f"wm-{wm}"}
    return type(name, (WindowManagerChecks, e2e.DesktopTestCase),
                {"WM": wm, "DESKTOP_OPTIONS": options, "__doc__": f"The note under {wm}."})


for _wm in e2e.WINDOW_MANAGERS:
    globals()[f"{_wm.capitalize()}Test"] = matrix_class(_wm)


def runs(flags):
    """The (start, end) of each run of true values in flags."""
    found, start = [], None
    for i, flag in enumerate(list(flags) + [False]):
        if flag and start is None:
            start = i
        elif not flag and start is not None:
            found.append((start, i))
            start = None
    return found


class PanelChecks:
    """What a note does under a real panel with a task list and a tray: a class per panel below
    mixes them into a DesktopTestCase. The panels draw their tray icons and task buttons
    themselves, so the checks look at the screen, as a user does: a task button is a run of
    the button colour the panel's config gives it, an icon a run of the note's colour."""

    PANEL = None

    def panel_columns(self, colour, least):
        """The panel's columns as runs, where at least `least` pixels have colour: on the
        screen, (x0, x1, y0, y1) each."""
        x, y, w, h = self.desktop.panel_area()
        pixels = self.desktop.pixels(x, y, w, h)
        found = []
        for x0, x1 in runs(sum(pixels[r * w + c] == colour for r in range(h)) >= least
                           for c in range(w)):
            rows = [r for r in range(h) if any(pixels[r * w + c] == colour
                                               for c in range(x0, x1))]
            found.append((x + x0, x + x1, y + rows[0], y + rows[-1] + 1))
        return found

    def task_buttons(self):
        return self.panel_columns(e2e.TASK_BUTTON_COLOUR, 8)

    def tray_icons(self):
        """The note-coloured icons in the panel, as (x0, x1, y0, y1)."""
        return self.panel_columns(YELLOW, 3)

    def settled_icons(self, what):
        """The note-coloured icons once the panel has laid them out: two readings a moment
        apart that agree. A panel that has just started, or has just dropped another item,
        moves its tray items a little after it first draws them, and a click aimed at an icon
        that then moves lands on the panel itself, which opens its own menu or nothing."""
        last = None

        def settled():
            nonlocal last
            icons = self.tray_icons()
            agreed = bool(icons) and icons == last
            last = icons
            return icons if agreed else None
        return e2e.poll(settled, what=what, interval=0.3)

    def start_yellow_note(self):
        note = self.start_note(home=self.new_home(Color=3))
        note.wait_geometry(e2e.START_PLACE)
        e2e.poll(lambda: note.window in self.desktop.client_list(),
                 what=f"the window manager to manage the note under {self.PANEL}")
        return note

    def hide(self, note):
        """F4; returns the one icon of the note's colour once it is in the panel."""
        d = self.desktop
        d.activate(note.window)
        d.key("F4")
        e2e.poll(lambda: not d.is_viewable(note.window), what="the window to be unmapped")
        icons = self.settled_icons(f"an icon of the note's colour in {self.PANEL}, laid out")
        self.assertEqual(len(icons), 1, icons)
        x0, x1, y0, y1 = icons[0]
        size = self.desktop.panel_area()[3]
        self.assertTrue(8 <= x1 - x0 <= size and 8 <= y1 - y0 <= size, icons)
        if not self.SNI:
            self.assertEqual(len(d.tray_icon_windows(note.pid)), 1, "one XEmbed icon window")
        return icons[0]

    def panel_menu_shown(self):
        """Whether a menu of another program than the note shows: the topmost windows of the
        screen are looked at, since a menu is stacked over everything."""
        d = self.desktop
        return any(d.is_viewable(w) and "_NET_WM_WINDOW_TYPE_POPUP_MENU" in d.window_types(w)
                   for w in d.stacking_order()[:5])

    def choose_last_item_of_panel_menu(self, note):
        """Up from no item goes to the last one, and Return chooses it. A panel's menu takes
        the keyboard a moment after it shows, and keys typed before that are lost; that loses
        nothing else, since Return with no item chosen does nothing. So the keys go again while
        the menu stays up and the note runs."""
        for _ in range(5):
            self.desktop.key("Up", "Return")
            try:
                e2e.poll(lambda: not note.alive() or not self.panel_menu_shown(), timeout=5,
                         what=f"{self.PANEL}'s menu to take the keys")
                return
            except e2e.E2EError:
                pass
        self.fail(f"{self.PANEL}'s menu never took Up and Return")

    def click_icon(self, icon, button):
        x0, x1, y0, y1 = icon
        self.desktop.run(["xdotool", "mousemove", str((x0 + x1) // 2), str((y0 + y1) // 2),
                          "click", str(button)])

    def test_note_has_no_task_button(self):
        d = self.desktop
        self.start_yellow_note()
        self.assertEqual(self.task_buttons(), [])
        # Another window gets one (the panel is seen to show buttons at all), and one only: the
        # note, managed first, would have had its button by then.
        xterm = d.start_program("xterm", ["xterm", "-geometry", "40x10+300+200"])
        self.addCleanup(d.stop_program, xterm)
        e2e.poll(self.task_buttons, what=f"the xterm's task button in {self.PANEL}")
        self.assertEqual(len(self.task_buttons()), 1, "one task button, the xterm's")

    def test_icon_in_the_notes_colour_and_a_click_on_it_restores_the_note(self):
        d = self.desktop
        note = self.start_yellow_note()
        self.click_icon(self.hide(note), 1)
        e2e.poll(lambda: d.is_viewable(note.window), what="the window back after the click")
        note.wait_geometry(e2e.START_PLACE)
        e2e.poll(lambda: not self.tray_icons(), what=f"the icon to leave {self.PANEL}")
        self.assertEqual(self.task_buttons(), [], "a task button after the note came back")

    def test_right_click_on_the_icon_opens_the_tray_menu(self):
        d = self.desktop
        note = self.start_yellow_note()
        icon = self.hide(note)
        # Closes whatever menu the click opened, should it not be the note's.
        self.addCleanup(d.key, "Escape")
        self.click_icon(icon, 3)
        if self.SNI:
            # The panel shows the menu the item publishes, in a window of its own; its items
            # are the note's, which the keys below choose.
            e2e.poll(lambda: self.panel_menu_shown(), what=f"{self.PANEL}'s menu to show")
            self.choose_last_item_of_panel_menu(note)
        else:
            # The note's own icon window is small and may be found first: wait for the menu.
            def is_menu(window):
                _, _, width, height = d.geometry(window)
                return window != note.window and width > 40 and height > 40
            note.wait_window(predicate=is_menu)
            # Close is the last item; Up from no item goes to it.
            d.key("Up", "Return")
        self.assertEqual(note.wait_exit(), 0)
        e2e.poll(lambda: not self.tray_icons(), what=f"the icon to leave {self.PANEL}")

    def test_panel_restarted_while_the_note_is_hidden_gets_the_icon_back(self):
        d = self.desktop
        note = self.start_yellow_note()
        self.hide(note)
        d.stop_tray()
        d.restart_tray()
        icon = self.icon_back()
        # The note waits a few seconds for a tray to come back before it shows itself.
        self.assertTrue(note.stays_alive(4))
        self.assertFalse(d.is_viewable(note.window), "shown though the panel is back")
        self.click_icon(icon, 1)
        e2e.poll(lambda: d.is_viewable(note.window), what="the window back after the click")

    def icon_back(self):
        icons = self.settled_icons(f"the icon back in the restarted {self.PANEL}, laid out")
        self.assertEqual(len(icons), 1, icons)
        return icons[0]


# The panels, each under the window manager it usually comes with.
PANEL_DESKTOPS = {
    "Tint2Test": ("tint2", "openbox", False),
    "Xfce4PanelXembedTest": ("xfce4-panel", "xfwm4", False),
    "Xfce4PanelSniTest": ("xfce4-panel", "xfwm4", True),
}


def panel_class(name, panel, wm, sni):
    options = {"wm": wm, "tray": False, "panel": panel, "sni": sni,
               "name": f"panel-{panel}{'-sni' if sni else ''}"}
    how = "StatusNotifierItem" if sni else "XEmbed"
    attrs = {"PANEL": panel, "SNI": sni, "DESKTOP_OPTIONS": options,
             "__doc__": f"The note under {panel} ({wm}), its tray icon through {how}."}
    return type(name, (PanelChecks, e2e.DesktopTestCase), attrs)


for _name, _args in PANEL_DESKTOPS.items():
    globals()[_name] = panel_class(_name, *_args)


class TopPanelChecks:
    """A real panel along the top edge, under each window manager: the note opens a little inside
    the work area the panel leaves, so that neither covers the other, and its buttons take clicks
    after a start, after the panel restarts and after a hide and a show. A class per desktop below
    mixes them into a DesktopTestCase."""

    PANEL = WM = None

    def setUp(self):
        super().setUp()
        # The window manager takes the panel's place out of the work area once it manages it.
        self.area = e2e.poll(self.area_below_the_panel,
                             what=f"{self.WM} to leave {self.PANEL}'s strip out of the work area")

    def area_below_the_panel(self):
        area = self.desktop.work_area()
        _, y, _, height = self.desktop.panel_area()
        return area if area and area[1] >= y + height else None

    def start_placed_note(self):
        d = self.desktop
        note = self.start_note(home=self.new_home(Color=3))
        x, y, _, _ = self.area
        note.wait_geometry((x + 8, y + 8, 200, 105))
        e2e.poll(lambda: note.window in d.client_list(), what=f"{self.WM} to manage the note")
        return note

    def click(self, note, place, button=1):
        """Clicks a place of the note where the user sees it: whatever lies over it there takes
        the click. The pointer comes from outside, lighting the button under it first."""
        x, y, _, _ = note.geometry()
        x, y = x + place[0], y + place[1]
        self.desktop.run(["xdotool", "mousemove", str(x - 1), str(y + 1), "mousemove", str(x),
                          str(y), "click", str(button)])

    def open_menu(self, note, place, button=1):
        """The note's menu opens on a click on place; Esc closes it again."""
        d = self.desktop
        self.click(note, place, button)

        def is_menu(window):
            _, _, width, height = d.geometry(window)
            return window != note.window and width > 40 and height > 40
        menu = note.wait_window(predicate=is_menu)
        d.key("Escape")
        e2e.poll(lambda: not d.is_viewable(menu), what="the note's menu to close")

    def test_opens_below_the_panel_with_its_buttons_free(self):
        note = self.start_placed_note()
        self.open_menu(note, MENU)
        self.click(note, CLOSE)
        self.assertEqual(note.wait_exit(), 0, note.stderr())

    def test_buttons_take_clicks_after_the_panel_restarts(self):
        d = self.desktop
        note = self.start_placed_note()
        d.stop_tray()
        d.restart_tray()
        e2e.poll(self.area_below_the_panel, what=f"the restarted {self.PANEL}'s strip to leave "
                                                  f"the work area")
        self.open_menu(note, MENU)
        self.open_menu(note, TITLE, button=3)
        self.click(note, CLOSE)
        self.assertEqual(note.wait_exit(), 0, note.stderr())

    def test_buttons_take_clicks_after_a_hide_and_a_show(self):
        d = self.desktop
        note = self.start_placed_note()
        placed = note.geometry()
        self.click(note, HIDE)
        e2e.poll(lambda: not d.is_viewable(note.window), what="the note to go to the tray")
        # The note's one window left on the screen is its icon, in whichever tray the desktop
        # has; it takes a click once the tray has laid it out and it shows the note's colour.

        def icon_shown():
            for icon in [w for w in note.windows() if w != note.window]:
                x, y, width, height = d.geometry(icon)
                if sum(p == YELLOW for p in d.pixels(x, y, width, height)) >= 16:
                    return x + width // 2, y + height // 2
            return None
        x, y = e2e.poll(icon_shown, what="the note's icon in its colour in the tray")
        d.run(["xdotool", "mousemove", str(x), str(y), "click", "1"])
        e2e.poll(lambda: d.is_viewable(note.window), what="the note back from the tray")
        note.wait_geometry(placed)
        self.open_menu(note, MENU)
        self.click(note, CLOSE)
        self.assertEqual(note.wait_exit(), 0, note.stderr())


# A panel along the top under every window manager: tint2 goes with any; xfce4-panel comes with
# xfwm4.
TOP_PANEL_DESKTOPS = {**{f"{wm.capitalize()}TopTint2Test": ("tint2", wm)
                         for wm in e2e.WINDOW_MANAGERS},
                      "Xfwm4TopXfce4PanelTest": ("xfce4-panel", "xfwm4")}


def top_panel_class(name, panel, wm):
    options = {"wm": wm, "tray": False, "panel": panel, "panel_edge": "top",
               "name": f"top-{panel}-{wm}"}
    attrs = {"PANEL": panel, "WM": wm, "DESKTOP_OPTIONS": options,
             "__doc__": f"{panel} along the top edge under {wm}."}
    return type(name, (TopPanelChecks, e2e.DesktopTestCase), attrs)


for _name, _args in TOP_PANEL_DESKTOPS.items():
    globals()[_name] = top_panel_class(_name, *_args)


if __name__ == "__main__":
    e2e.main()
