# SPDX-License-Identifier: GPL-3.0-or-later
"""`cmake --install` under a prefix, staged in DESTDIR or not, and `make uninstall` after it.
Everything lands under the prefix but the login companion's autostart entry, which goes where
desktops read it (/etc/xdg/autostart, or $XDG_CONFIG_HOME/autostart for a prefix in the home),
names the companion of that prefix, and leaves with the rest.

Run as `python3 check_install.py <build folder>`; ctest does that."""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
UNINSTALL = os.path.join(SOURCE, "scripts", "uninstall.sh")
APP_ID = "org.ventrask.Plinnet"
ENTRY = "plinnet-login.desktop"
BUILD = None  # set from the command line

# The note and everything it finds beside itself.
PRIVATE_FILES = {f"lib/plinnet/{name}"
                 for name in ("plinnet", "plinnet-sound", "plinnet-login", "OPEN.WAV", "CLOSE.WAV")}
SHARED_FILES = {"bin/plinnet", "share/man/man1/plinnet.1.gz",
                "share/bash-completion/completions/plinnet",
                f"share/applications/{APP_ID}.desktop", f"share/metainfo/{APP_ID}.metainfo.xml",
                f"share/icons/hicolor/scalable/apps/{APP_ID}.svg",
                f"share/icons/hicolor/48x48/apps/{APP_ID}.png"}


def files_under(root):
    """Every file and link below root, as paths relative to it."""
    found = set()
    for folder, _, names in os.walk(root):
        for name in names:
            found.add(os.path.relpath(os.path.join(folder, name), root))
    return found


def companion(entry):
    """The program an autostart entry starts."""
    parser = configparser.ConfigParser(interpolation=None)
    parser.read(entry)
    return parser["Desktop Entry"]["Exec"]


class InstallTest(unittest.TestCase):

    def setUp(self):
        self.scratch = tempfile.mkdtemp(prefix="plinnet-install-")
        self.addCleanup(shutil.rmtree, self.scratch, ignore_errors=True)
        # cmake writes the list of what it installed into the build folder: the developer's own
        # install keeps its list.
        manifest = os.path.join(BUILD, "install_manifest.txt")
        before = open(manifest, "rb").read() if os.path.exists(manifest) else None

        def restore():
            if before is None:
                if os.path.exists(manifest):
                    os.remove(manifest)
            else:
                with open(manifest, "wb") as f:
                    f.write(before)
        self.addCleanup(restore)

    def folder(self, name):
        path = os.path.join(self.scratch, name)
        os.makedirs(path)
        return path

    def environment(self, home, destdir=None, config=None):
        env = {k: v for k, v in os.environ.items() if k not in ("DESTDIR", "XDG_CONFIG_HOME")}
        env["HOME"] = home
        if destdir:
            env["DESTDIR"] = destdir
        if config:
            env["XDG_CONFIG_HOME"] = config
        return env

    def install(self, prefix, env):
        subprocess.run(["cmake", "--install", BUILD, "--prefix", prefix], env=env, check=True,
                       capture_output=True)

    def uninstall(self, prefix, env):
        return subprocess.run([UNINSTALL, BUILD, prefix], env=env, check=True,
                              capture_output=True, text=True)

    def test_a_prefix_outside_the_home_puts_the_entry_in_etc_xdg_autostart(self):
        for prefix in ("/usr/local", "/usr", "/opt/plinnet-test"):
            with self.subTest(prefix=prefix):
                destdir = self.folder(f"stage{prefix.replace('/', '-')}")
                home = self.folder(f"home{prefix.replace('/', '-')}")
                env = self.environment(home, destdir=destdir, config=os.path.join(home, "cfg"))
                self.install(prefix, env)

                installed = files_under(destdir)
                entry = f"etc/xdg/autostart/{ENTRY}"
                self.assertEqual([f for f in installed
                                  if not f.startswith(prefix.lstrip("/") + "/")], [entry])
                root = os.path.join(destdir, prefix.lstrip("/"))
                under_prefix = {os.path.relpath(os.path.join(destdir, f), root)
                                for f in installed - {entry}}
                self.assertLessEqual(SHARED_FILES | PRIVATE_FILES, under_prefix)
                # A relative link, so it holds inside DESTDIR as it will at the prefix.
                link = os.path.join(root, "bin", "plinnet")
                self.assertEqual(os.readlink(link), "../lib/plinnet/plinnet")
                self.assertTrue(os.access(os.path.realpath(link), os.X_OK))
                self.assertEqual(companion(os.path.join(destdir, entry)),
                                 f"{prefix}/lib/plinnet/plinnet-login")

                # Uninstalling takes Plinnet's files, its private folder and its entry; other
                # programs' files, in the prefix and in the autostart folder, stay.
                others = {os.path.join(prefix.lstrip("/"), "bin", "other-program"),
                          "etc/xdg/autostart/other.desktop"}
                for other in others:
                    with open(os.path.join(destdir, other), "w") as f:
                        f.write("not ours\n")
                self.uninstall(prefix, env)
                self.assertEqual(files_under(destdir), others)
                self.assertFalse(os.path.exists(os.path.join(root, "lib", "plinnet")))

    def test_a_prefix_in_the_home_puts_the_entry_in_the_users_autostart(self):
        for config in (None, "config"):
            with self.subTest(XDG_CONFIG_HOME=config):
                base = self.folder(f"case-{config}")
                home = os.path.join(base, "home")
                prefix = os.path.join(home, ".local")
                config_home = os.path.join(base, config) if config else None
                env = self.environment(home, config=config_home)
                self.install(prefix, env)

                entry = os.path.join(config_home or os.path.join(home, ".config"), "autostart",
                                     ENTRY)
                self.assertEqual([f for f in files_under(base)
                                  if not os.path.join(base, f).startswith(prefix + "/")],
                                 [os.path.relpath(entry, base)])
                self.assertEqual(companion(entry), f"{prefix}/lib/plinnet/plinnet-login")
                self.assertTrue(os.access(companion(entry), os.X_OK))

                # An uninstall from another prefix leaves the entry: it starts this one's companion.
                kept = self.uninstall(os.path.join(home, "other"), env)
                self.assertIn(f"Kept {entry}", kept.stderr)
                self.assertTrue(os.path.exists(entry))
                self.uninstall(prefix, env)
                self.assertEqual(files_under(base), set())

if __name__ == "__main__":
    if len(sys.argv) < 2 or not os.path.isfile(os.path.join(sys.argv[1], "cmake_install.cmake")):
        sys.exit("usage: python3 check_install.py <build folder> [unittest options]")
    BUILD = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
