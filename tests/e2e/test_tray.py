# SPDX-License-Identifier: GPL-3.0-or-later
"""The tray service on a real XEmbed tray host (trayer). (A note hiding on a desktop without a
tray host is in test_hide_to_tray.py.)

The tray probe (trayprobe.cpp) hides its window through QtTrayService and prints, one line
each, what the note would hear."""
import plinnet_e2e as e2e


def start_probe(test):
    path = e2e.tool_path("plinnet_trayprobe", "PLINNET_TRAYPROBE")
    return test.desktop.start_note(path, wait=False)


class TrayHostTest(e2e.DesktopTestCase):

    def test_icon_docks_in_the_tray_and_reports_each_click_once(self):
        d = self.desktop
        probe = start_probe(self)
        probe.wait_stdout_line("window visible 0")
        icon = e2e.poll(lambda: d.tray_icon_windows(probe.pid), what="the icon inside trayer")[0]
        self.assertEqual([w for w in probe.windows() if w != icon], [],
                         "the hidden window must be unmapped")

        d.click(icon, 5, 5, button=1)
        probe.wait_stdout_line("trayMouseMove 7710")
        d.click(icon, 5, 5, button=3)
        probe.wait_stdout_line("trayMouseMove 7755")
        self.assertEqual(probe.stdout().splitlines(),
                         ["tray available 1", "window visible 0",
                          "trayMouseMove 7710", "trayMouseMove 7755"])

        # The right click opened the tray menu; taking the icon away from inside it must not
        # bring the process down.
        menu = probe.wait_window(predicate=lambda w: w != icon)
        d.key("Down", "Return")
        probe.wait_stdout_line("removed")
        probe.wait_stdout_line("menu closed")
        e2e.poll(lambda: not d.is_viewable(menu), what="the menu to close")
        e2e.poll(lambda: not d.tray_icon_windows(probe.pid), what="the icon to leave the tray")
        self.assertTrue(probe.alive(), probe.stderr())


if __name__ == "__main__":
    e2e.main()
