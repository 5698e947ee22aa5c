# SPDX-License-Identifier: GPL-3.0-or-later
"""The open notes on the session bus and the terminal's commands over them: --list-open,
--hide-all, --show-all and --close-all on twenty notes of one home, the words and statuses with
no note open and with no session bus, a note that does not answer, and a note whose close is
refused while its message waits for the user. The desktop has a plain session bus and trayer's
XEmbed tray; the commands run without the display."""
import json
import re
import signal
import subprocess
import time

import plinnet_e2e as e2e
from plinnet_e2e import record, saved_notes
from test_drafts import context_switches

RUN_TIMEOUT = 120  # a generous limit for one command on a busy machine
NOTES = 20
NO_BUS = "unix:path=/nonexistent/plinnet-no-bus"


def title_of(i):
    """The title of the i-th note of the set: a new note's, its clock fixed at 14:i."""
    return f"16.12.26 - 14:{i:02d}"


class OpenNotesCase(e2e.DesktopTestCase):
    DESKTOP_OPTIONS = {"bus": True}

    def run_plinnet(self, home, *args, env=None):
        """Runs plinnet in home to its end, without the display; returns (status, out, err)."""
        full = {**self.desktop.home_env(home), **(env or {})}
        full.pop("DISPLAY", None)
        result = subprocess.run([e2e.PLINNET, *args], env=full, capture_output=True, text=True,
                                timeout=RUN_TIMEOUT)
        return result.returncode, result.stdout, result.stderr

    def listed(self, home):
        """--list-open --json as {pid: (title, hidden)}."""
        status, out, err = self.run_plinnet(home, "--list-open", "--json")
        self.assertEqual(status, 0, err)
        return {n["pid"]: (n["title"], n["hidden"]) for n in json.loads(out)}

    def wait_listed(self, home, notes):
        """Waits until --list-open lists exactly the notes; returns {pid: (title, hidden)}."""
        pids = {note.pid for note in notes}
        found = {}

        def all_listed():
            found.clear()
            found.update(self.listed(home))
            return set(found) == pids
        e2e.poll(all_listed, what=f"--list-open to list the pids {sorted(pids)}")
        return dict(found)


class TwentyNotesTest(OpenNotesCase):

    def start_twenty(self):
        """Twenty notes in one home, each titled by its clock and holding the text it was typed,
        once each has kept its draft; returns the home and the notes."""
        home = self.new_home()
        notes = []
        for i in range(NOTES):
            notes.append(self.start_note(
                home=home, env=e2e.fixed_clock_env(f"2026-12-16 14:{i:02d}:00")))
            self.type_into(notes[-1], f"errand {i}")
        self.last_key = time.monotonic()
        for i, note in enumerate(notes):
            self.wait_for_draft(note, record(title_of(i), f"errand {i}"))
        return home, notes

    def changes(self):
        with open(self.desktop.scratch.log_path("changes"), errors="replace") as f:
            return f.read()

    def hidden_told(self):
        """The values of Hidden that PropertiesChanged told, in order."""
        return re.findall(r'string "Hidden"\s+variant\s+boolean (\w+)', self.changes())

    def test_twenty_notes_are_listed_hidden_shown_and_closed_from_the_terminal(self):
        d = self.desktop
        home, notes = self.start_twenty()

        self.assertEqual(self.wait_listed(home, notes),
                         {note.pid: (title_of(i), False) for i, note in enumerate(notes)})
        status, out, err = self.run_plinnet(home, "--list-open")
        self.assertEqual((status, err), (0, ""))
        self.assertEqual(out.splitlines(), [f"{note.pid}\tshown\t{title_of(i)}"
                                            for i, note in sorted(enumerate(notes),
                                                                  key=lambda n: n[1].pid)])
        # On the bus, with nobody asking, the notes sleep: no thread of theirs runs again (a
        # note is quiet within 2 s of its last key).
        time.sleep(max(0.0, self.last_key + 2.0 - time.monotonic()))
        switches = {note.pid: context_switches(note.pid) for note in notes}
        time.sleep(2.0)
        self.assertEqual({note.pid: context_switches(note.pid) for note in notes}, switches,
                         "a note on the session bus woke up while idle")

        # Every change of Hidden is told on the bus.
        d.start_program("changes", ["dbus-monitor", "--session", "type='signal',member="
                                    "'PropertiesChanged',path='/org/ventrask/Plinnet'"])
        e2e.poll(lambda: "member=NameLost" in self.changes(), what="dbus-monitor to listen")

        self.assertEqual(self.run_plinnet(home, "--hide-all"),
                         (0, f"Hid {NOTES} open notes.\n", ""))
        for note in notes:
            # Its icon in the tray is the one window of it still mapped.
            e2e.poll(lambda: (lambda icons: icons and set(note.windows()) <= set(icons))(
                d.tray_icon_windows(note.pid)),
                what=f"pid {note.pid}'s window unmapped and its icon in the tray")
        self.assertEqual({hidden for _, hidden in self.listed(home).values()}, {True})
        e2e.poll(lambda: self.hidden_told() == ["true"] * NOTES,
                 what=f"{NOTES} PropertiesChanged with Hidden true; so far {self.hidden_told()}")

        self.assertEqual(self.run_plinnet(home, "--show-all"),
                         (0, f"Showed {NOTES} open notes.\n", ""))
        for note in notes:
            e2e.poll(lambda: d.is_viewable(note.window) and not d.tray_icon_windows(note.pid),
                     what=f"pid {note.pid}'s window mapped again and its icon gone")
        self.assertEqual({hidden for _, hidden in self.listed(home).values()}, {False})
        e2e.poll(lambda: self.hidden_told() == ["true"] * NOTES + ["false"] * NOTES,
                 what=f"{NOTES} PropertiesChanged with Hidden false; so far {self.hidden_told()}")

        self.assertEqual(self.run_plinnet(home, "--close-all"),
                         (0, f"Closed {NOTES} open notes.\n", ""))
        # Every name is off the bus by now; a process may still be folding its journal back.
        for note in notes:
            self.assertEqual(note.wait_exit(), 0)
        self.assertEqual(sorted(r[30:] for r in saved_notes(home.store)),
                         sorted(f"errand {i}" for i in range(NOTES)))

        for command in ("--show-all", "--list-open"):
            with self.subTest(command=command):
                self.assertEqual(self.run_plinnet(home, command),
                                 (0, "", "plinnet: No note is open.\n"))


class WithoutNotesOrBusTest(OpenNotesCase):

    def test_no_note_open_and_no_session_bus_say_so(self):
        home = self.new_home()
        cases = [
            # (arguments, environment, status, standard output, a part of standard error)
            (["--hide-all"], {}, 0, "", "No note is open."),
            (["--list-open", "--json"], {}, 0, "[\n]\n", ""),
            (["--show-all"], {"DBUS_SESSION_BUS_ADDRESS": NO_BUS}, 1, "",
             "the session bus cannot be reached"),
            (["--close-all"], {"DBUS_SESSION_BUS_ADDRESS": ""}, 1, "",
             "DBUS_SESSION_BUS_ADDRESS is not set"),
            (["--show-all", "--hide-all"], {}, 2, "", "one at a time"),
        ]
        for args, env, status, out, err in cases:
            with self.subTest(args=args, env=env):
                got = self.run_plinnet(home, *args, env=env)
                self.assertEqual(got[:2], (status, out), got[2])
                self.assertIn(err, got[2])
                if not err:
                    self.assertEqual(got[2], "")

    def test_a_note_without_a_session_bus_starts_and_closes_as_ever(self):
        home = self.new_home()
        note = self.start_note(home=home, env={"DBUS_SESSION_BUS_ADDRESS": NO_BUS,
                                               **e2e.fixed_clock_env("2026-12-16 14:05:00")})
        self.type_into(note, "no bus here")
        self.wait_for_draft(note, record("16.12.26 - 14:05", "no bus here"))
        self.assertEqual(self.run_plinnet(home, "--list-open"),
                         (0, "", "plinnet: No note is open.\n"))
        note.signal()
        self.assertEqual(note.wait_exit(), 0)
        self.assertEqual([r[30:] for r in saved_notes(home.store)], ["no bus here"])
        self.assertNotIn("session bus", note.stderr())


class NotDoneTest(OpenNotesCase):

    def test_a_note_that_does_not_answer_is_named_and_the_others_are_done(self):
        d = self.desktop
        home = self.new_home()
        stuck, other = (self.start_note(home=home, env=e2e.fixed_clock_env(f"2026-12-16 {t}"))
                        for t in ("14:05:00", "14:06:00"))
        self.wait_listed(home, [stuck, other])
        stuck.signal(signal.SIGSTOP)
        self.addCleanup(stuck.signal, signal.SIGCONT)

        status, out, err = self.run_plinnet(home, "--hide-all")
        self.assertEqual((status, out), (1, "Hid 1 of 2 open notes.\n"), err)
        self.assertIn(f"note {stuck.pid} was not hidden: it did not answer within 10 seconds",
                      err)
        self.assertNotIn(str(other.pid), err)
        e2e.poll(lambda: d.tray_icon_windows(other.pid) and not d.is_viewable(other.window),
                 what="the other note in the tray")

    def test_a_close_refused_by_a_message_is_named_and_the_busy_note_answers_at_once(self):
        d = self.desktop
        home = self.new_home(Notes=32767)
        note = self.start_note(home=home, env=e2e.fixed_clock_env("2026-12-16 14:05:00"))
        self.type_into(note, "must not be lost")
        self.wait_listed(home, [note])

        status, out, err = self.run_plinnet(home, "--close-all")
        self.assertEqual((status, out), (1, "Closed 0 of 1 open note.\n"), err)
        self.assertIn(f"note {note.pid} (16.12.26 - 14:05) was not closed: The list of saved "
                      f"notes is full", err)
        box = note.wait_window(predicate=lambda w: w != note.window and d.title(w) == "Plinnet")

        # While the message waits, the note still answers: it will not hide or close, and it
        # shows (raising the message with it).
        for command, status, said in (("--hide-all", 1, "waits for an answer"),
                                      ("--close-all", 1, "waits for an answer"),
                                      ("--show-all", 0, "")):
            with self.subTest(command=command):
                got = self.run_plinnet(home, command)
                self.assertEqual(got[0], status, got[2])
                self.assertIn(said, got[2])
        self.assertTrue(d.is_viewable(note.window))
        self.assertTrue(d.is_viewable(box))

        d.activate(box)
        d.key("Return")
        e2e.poll(lambda: not d.is_viewable(box), what="the message to close")
        self.assertEqual(self.listed(home), {note.pid: ("16.12.26 - 14:05", False)})


if __name__ == "__main__":
    e2e.main()
