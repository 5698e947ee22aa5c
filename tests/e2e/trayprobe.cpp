// SPDX-License-Identifier: GPL-3.0-or-later
// Puts a window into the tray through the note's own tray service and reports, one line each on
// stdout, what the service tells the note, so an end-to-end test can see the icon's clicks
// arrive. A right click opens the service's tray menu; its one item takes the icon out again.
#include "services/QtTrayService.h"
#include "services/Twips.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>

namespace {

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

QIcon drawnIcon()
{
    QPixmap pixmap(22, 22);
    pixmap.fill(Qt::yellow);
    QPainter painter(&pixmap);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, 21, 21);
    return QIcon(pixmap);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);

    QWidget window;
    window.setWindowTitle(QStringLiteral("trayprobe"));
    window.resize(160, 60);
    window.move(300, 300);

    QtTrayService tray;
    const QIcon icon = drawnIcon();
    QMenu menu;
    QAction *remove = menu.addAction(QStringLiteral("Remove icon"));
    QObject::connect(remove, &QAction::triggered, [&] {
        tray.RemoveTrayIcon(&window, icon);
        say(QStringLiteral("removed"));
    });
    QObject::connect(&tray, &TrayService::trayMouseMove, [&](int x) {
        say(QStringLiteral("trayMouseMove %1").arg(x));
        if (x == QtTrayService::RightButtonUp * TwipsPerPixel) {
            tray.ShowTrayMenu(&window, &menu, 0, remove);
            say(QStringLiteral("menu closed"));
        }
    });

    window.show();
    QTimer::singleShot(0, [&] {
        say(QStringLiteral("tray available %1").arg(tray.isTrayAvailable() ? 1 : 0));
        tray.HideToTray(&window, icon, QStringLiteral("trayprobe"));
        say(QStringLiteral("window visible %1").arg(window.isVisible() ? 1 : 0));
        // A second try, as when the user asks again: without a tray the user was told already.
        if (!tray.isTrayAvailable()) {
            tray.HideToTray(&window, icon, QStringLiteral("trayprobe"));
            say(QStringLiteral("again visible %1").arg(window.isVisible() ? 1 : 0));
        }
    });
    return app.exec();
}
