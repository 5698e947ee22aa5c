# SPDX-License-Identifier: GPL-3.0-or-later
"""The Debian package unpacked into a scratch root, where a note must find its sounds and start the
installed copy of itself for a new note. (`cmake --install` and its uninstall: check_install.py.)"""
import configparser
import glob
import gzip
import os
import shutil
import signal
import subprocess
import tempfile

import plinnet_e2e as e2e

APP_ID = "org.ventrask.Plinnet"


def build_dir():
    return os.path.dirname(e2e.PLINNET)


def files_under(root):
    """Every file and link below root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def processes_of(program, home):
    """Pids of the processes running program (resolved) with HOME=home."""
    program = os.path.realpath(program)
    pids = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.path.realpath(f"/proc/{entry}/exe") != program:
                continue
            with open(f"/proc/{entry}/environ", "rb") as f:
                if f"HOME={home}".encode() in f.read().split(b"\0"):
                    pids.append(int(entry))
        except OSError:
            continue
    return pids


# The note and everything it finds beside itself.
PRIVATE_FILES = {f"lib/plinnet/{name}"
                 for name in ("plinnet", "plinnet-sound", "plinnet-login", "plinnet-recover",
                              "OPEN.WAV", "CLOSE.WAV")}


class PackageTest(e2e.DesktopTestCase):

    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="plinnet-package-")
        try:
            # Built afresh from the current build, into the scratch folder: never a stale one.
            subprocess.run(["cpack", "-G", "DEB", "-B", cls.scratch,
                            "--config", os.path.join(build_dir(), "CPackConfig.cmake")],
                           check=True, capture_output=True, text=True, timeout=240)
        except subprocess.CalledProcessError as e:
            shutil.rmtree(cls.scratch, ignore_errors=True)
            raise e2e.E2EError(f"cpack failed: {e.stdout}{e.stderr}") from None
        debs = glob.glob(os.path.join(cls.scratch, "*.deb"))
        if len(debs) != 1:
            raise e2e.E2EError(f"expected one package, found {debs}")
        cls.deb = debs[0]
        cls.root = os.path.join(cls.scratch, "root")
        subprocess.run(["dpkg-deb", "-x", cls.deb, cls.root], check=True)
        super().setUpClass()

    @classmethod
    def tearDownClass(cls):
        super().tearDownClass()
        shutil.rmtree(cls.scratch, ignore_errors=True)

    def field(self, name):
        return subprocess.run(["dpkg-deb", "-f", self.deb, name], check=True,
                              capture_output=True, text=True).stdout.strip()

    def test_package_is_named_by_version_and_arch_and_depends_on_what_it_links(self):
        arch = subprocess.run(["dpkg", "--print-architecture"], check=True,
                              capture_output=True, text=True).stdout.strip()
        version = self.field("Version")
        self.assertEqual(os.path.basename(self.deb), f"plinnet_{version}_{arch}.deb")
        depends = self.field("Depends")
        for package in ("libqt6widgets6", "libsqlite3-0", "libcanberra0", "libx11-6",
                        "qt6-qpa-plugins"):
            self.assertIn(package, depends)
        # Everything lives under /usr but the login companion's autostart entry, which desktops
        # look for in /etc/xdg/autostart only; it names the companion where the package puts it.
        self.assertEqual([f for f in files_under(self.root) if not f.startswith("usr/")],
                         ["etc/xdg/autostart/plinnet-login.desktop"])
        self.assertLessEqual({f"usr/{f}" for f in PRIVATE_FILES}, files_under(self.root))
        autostart = configparser.ConfigParser(interpolation=None)
        autostart.read(os.path.join(self.root, "etc/xdg/autostart/plinnet-login.desktop"))
        companion = autostart["Desktop Entry"]["Exec"]
        self.assertEqual(companion, "/usr/lib/plinnet/plinnet-login")
        self.assertIn(companion.lstrip("/"), files_under(self.root))

    def test_lintian_finds_no_error_or_warning(self):
        result = subprocess.run(["lintian", "--fail-on", "error,warning", "--no-tag-display-limit",
                                 self.deb], capture_output=True, text=True, timeout=600)
        self.assertEqual(result.returncode, 0, f"lintian:\n{result.stdout}{result.stderr}")

    def test_every_file_in_etc_is_a_conffile_and_the_debian_docs_are_there(self):
        listed = subprocess.run(["dpkg-deb", "-I", self.deb, "conffiles"], check=True,
                                capture_output=True, text=True).stdout.split()
        etc = sorted(f"/{f}" for f in files_under(self.root) if f.startswith("etc/"))
        self.assertEqual(listed, etc)
        doc = os.path.join(self.root, "usr/share/doc/plinnet")
        with open(os.path.join(doc, "copyright"), encoding="utf-8") as f:
            self.assertIn("License: GPL-3+", f.read())
        with gzip.open(os.path.join(doc, "changelog.Debian.gz"), "rt", encoding="utf-8") as f:
            top = f.readline()
        self.assertTrue(top.startswith(f"plinnet ({self.field('Version')}) "),
                        f"the changelog's last entry is another version's: {top!r}")

    def test_launcher_command_starts_a_note_that_finds_its_sounds_and_starts_itself(self):
        d = self.desktop
        launcher = configparser.ConfigParser(interpolation=None)
        launcher.read(os.path.join(self.root, "usr/share/applications", f"{APP_ID}.desktop"))
        command = launcher["Desktop Entry"]["Exec"].split()
        self.assertEqual(command, ["plinnet"], "the launcher runs the command on the PATH")
        program = os.path.join(self.root, "usr/bin", command[0])
        installed = os.path.join(self.root, "usr/lib/plinnet/plinnet")
        # Its actions (desktop-file-validate checks their form: the desktop_files_valid test):
        # a new note, and the open notes shown or hidden through the installed program's own
        # options, which it reads here and answers that this desktop has no session bus.
        actions = {name: launcher[f"Desktop Action {name}"]["Exec"].split()
                   for name in launcher["Desktop Entry"]["Actions"].rstrip(";").split(";")}
        self.assertEqual(actions, {"new-note": ["plinnet"], "show-all": ["plinnet", "--show-all"],
                                   "hide-all": ["plinnet", "--hide-all"]})
        for name in ("show-all", "hide-all"):
            with self.subTest(action=name):
                result = subprocess.run([program, *actions[name][1:]],
                                        env=d.home_env(self.new_home()), capture_output=True,
                                        text=True, timeout=120)
                self.assertEqual(result.returncode, 1, result.stderr)
                self.assertIn("the session bus cannot be reached", result.stderr)

        home = self.new_home()
        # No sound driver by that name: the player reports the file it was given, so the
        # path the note found is visible on its output whatever sound the machine has.
        note = d.start_note(program, home=home, env={"CANBERRA_DRIVER": "plinnet-none"})
        note.wait_geometry(e2e.START_PLACE)
        sound = os.path.join(self.root, "usr/lib/plinnet/OPEN.WAV")
        e2e.poll(lambda: f"cannot play {sound}:" in note.stderr(),
                 what=f"the open sound {sound} to be played; stderr: {note.stderr()!r}")
        self.assertNotIn("not found", note.stderr())

        self.addCleanup(lambda: [os.kill(pid, signal.SIGTERM) for pid in processes_of(installed, home)
                                 if pid != note.pid])
        d.activate(note.window)
        d.key("F2")
        e2e.poll(lambda: len(processes_of(installed, home)) == 2,
                 what="F2 to start the installed plinnet")
        self.assertEqual(processes_of(e2e.PLINNET, home), [],
                         "F2 must not start the build tree's plinnet")


if __name__ == "__main__":
    e2e.main()
