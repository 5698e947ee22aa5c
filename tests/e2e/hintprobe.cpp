// SPDX-License-Identifier: GPL-3.0-or-later
// A window with the note's flags and desktop hints that hides or shows itself on each SIGUSR1
// and says so on stdout, so an end-to-end test can see what a window manager leaves of its
// hints after a hide and a show, as when a note comes back from the tray.
#include "note/DesktopHints.h"

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int signalSocket[2];

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalSocket[0], &byte, 1);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalSocket) != 0)
        return 1;
    std::signal(SIGUSR1, onSignal);

    QWidget window(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    window.setWindowTitle(QStringLiteral("hintprobe"));
    window.setGeometry(300, 300, 120, 60);
    DesktopHints::skipTaskbarAndPager(&window);

    QSocketNotifier notifier(signalSocket[1], QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, [&] {
        char byte;
        [[maybe_unused]] const auto read = ::read(signalSocket[1], &byte, 1);
        window.setVisible(!window.isVisible());
        std::printf("%s\n", window.isVisible() ? "shown" : "hidden");
        std::fflush(stdout);
    });

    window.show();
    return app.exec();
}
