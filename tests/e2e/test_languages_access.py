# SPDX-License-Identifier: GPL-3.0-or-later
"""The real note as a screen reader finds it over AT-SPI: its menu in the user's language, its
controls named, its buttons pressable, and what it stores the same in every language."""
import json
import os
import subprocess

import plinnet_e2e as e2e
from plinnet_e2e import record, saved_notes

CLOCK = "2026-12-16 14:05:00"
TITLE = "16.12.26 - 14:05"

# The note menu as it opens in a note with one saved note, top to bottom.
MENUS = {
    "C.UTF-8": ["Hide", "New Note", "Saved Notes", "Clear", "Rename", "Close"],
    "de_DE.UTF-8": ["Ausblenden", "Neue Notiz", "Gespeicherte Notizen", "Leeren", "Umbenennen",
                    "Schließen"],
    "ru_RU.UTF-8": ["Скрыть", "Новая заметка", "Сохранённые заметки", "Очистить",
                    "Переименовать", "Закрыть"],
}


class LanguagesAccessTest(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"tray": False}

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.bus = e2e.start_accessibility(cls.desktop)
        cls.locales = e2e.compiled_locales(
            os.path.join(os.path.dirname(e2e.PLINNET), "locales"), ["de_DE.UTF-8", "ru_RU.UTF-8"])

    def start_accessible_note(self, lang="C.UTF-8", home=None):
        env = {**e2e.fixed_clock_env(CLOCK), **self.locales, "LANG": lang,
               "DBUS_SESSION_BUS_ADDRESS": self.bus, "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"}
        note = self.start_note(home=home, env=env)
        note.wait_geometry(e2e.START_PLACE)
        self.desktop.activate(note.window)
        return note

    def atspi(self, note, *args):
        env = {**self.desktop.home_env(note.home), "DBUS_SESSION_BUS_ADDRESS": self.bus}
        result = subprocess.run([e2e.ATSPI_PYTHON, e2e.ATSPI_TREE, str(note.pid), *args], env=env,
                                capture_output=True, text=True, timeout=30)
        if result.returncode != 0:
            raise e2e.E2EError(f"atspi_tree.py {' '.join(args)}: {result.stderr.strip()}")
        return json.loads(result.stdout) if result.stdout.strip() else None

    def tree(self, note, until, what):
        """The note's tree once until(tree) holds: the bridge and the registry take a moment."""
        found = {}

        def ready():
            try:
                found["tree"] = self.atspi(note)
            except e2e.E2EError as e:
                found["error"] = e
                return False
            return until(found["tree"])
        try:
            e2e.poll(ready, what=what)
        except e2e.E2EError as e:
            raise e2e.E2EError(f"{e}; last tree: {found.get('tree')}; "
                               f"last error: {found.get('error')}") from None
        return found["tree"]

    def menu_items_by_keyboard(self, note):
        """Opens the note menu with Alt, steps onto its first item and returns the names of its
        items as a screen reader hears them: a popup menu is in no window's tree, so the
        helper meets it through the focus moving onto its item."""
        env = {**self.desktop.home_env(note.home), "DBUS_SESSION_BUS_ADDRESS": self.bus}
        listener = subprocess.Popen([e2e.ATSPI_PYTHON, e2e.ATSPI_TREE, str(note.pid), "menu", "20"],
                                    env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    text=True)
        try:
            self.assertEqual(e2e.read_line(listener.stderr, "the AT-SPI listener to listen"),
                             "listening")
            self.desktop.key("alt")
            self.desktop.key("Down")
            out, err = listener.communicate(timeout=30)
        finally:
            if listener.poll() is None:
                listener.kill()
                listener.wait()
        self.assertEqual(listener.returncode, 0, err)
        return json.loads(out)

    def test_menu_speaks_the_locale_language_and_the_store_does_not(self):
        d = self.desktop
        for lang, menu in MENUS.items():
            with self.subTest(lang=lang):
                home = self.new_home([record("Errands", "milk")])
                note = self.start_accessible_note(lang, home=home)
                self.assertEqual(self.menu_items_by_keyboard(note), menu)
                d.key("Escape")
                d.type_text("text")
                d.chord("alt", "F4")
                self.assertEqual(note.wait_exit(), 0, note.stderr())
                self.assertEqual(saved_notes(home.store),
                                 [record("Errands", "milk"), record(TITLE, "text")])
                # The locale is complete: Qt has no need to fall back to another.
                self.assertNotIn("locale", note.stderr())

    def test_a_screen_reader_finds_the_controls_and_presses_close(self):
        d = self.desktop
        home = self.new_home()
        note = self.start_accessible_note(home=home)
        d.type_text("read aloud")

        def frame(tree):
            return next((n for n in e2e.walk(tree) if n["role"] == "frame" and n["showing"]), None)
        tree = self.tree(note, frame, "the note's window over AT-SPI")
        window = frame(tree)
        self.assertEqual(window["name"], TITLE)
        shown = {(n["role"], n["name"]): n for n in e2e.walk(window) if n["showing"]}
        for role, name in (("push button", "Menu"), ("push button", "Hide"),
                           ("push button", "Close"), ("text", "Note text"), ("label", TITLE)):
            with self.subTest(control=name):
                self.assertIn((role, name), shown, sorted(shown))
                self.assertTrue(shown[(role, name)]["description"])
        self.assertEqual(shown[("push button", "Close")]["actions"], ["Press"])
        self.assertTrue(any(name == "Resize" for _role, name in shown))

        # A rename reaches the screen reader as the window's new name.
        d.key("F3")
        dialog = note.wait_window(predicate=lambda w: w != note.window and d.is_viewable(w))
        d.activate(dialog)
        d.type_text("Errands")
        d.key("Return")
        e2e.poll(lambda: not d.is_viewable(dialog), what="the rename dialog to close")
        self.tree(note, lambda t: (frame(t) or {}).get("name") == "Errands",
                  "the window to be named Errands")

        self.atspi(note, "press", "Close")
        self.assertEqual(note.wait_exit(), 0, note.stderr())
        self.assertEqual(saved_notes(home.store), [record("Errands", "read aloud")])


if __name__ == "__main__":
    e2e.main()
