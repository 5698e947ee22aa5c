// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPoint>

class QIcon;
class QMenu;
class QAction;
class QWidget;

class TrayService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~TrayService() override = default;

    // Mouse message numbers of the tray icon, as the note receives them.
    static constexpr int LeftButtonUp = 514;
    static constexpr int RightButtonUp = 517;

    // Puts the icon into the tray with the tooltip and hides the window. Where no tray is
    // available the window stays shown and the user is told once.
    virtual void HideToTray(QWidget *form, const QIcon &icon, const QString &tip) = 0;
    // Takes the icon out of the tray and shows the window again.
    virtual void RestoreFromTray(QWidget *form, const QIcon &icon) = 0;
    // Takes the icon out of the tray; does nothing when there is none.
    virtual void RemoveTrayIcon(QWidget *form, const QIcon &icon) = 0;
    // Opens the menu at the mouse pointer with the default item in bold.
    virtual void ShowTrayMenu(QWidget *form, QMenu *menu, int flags, QAction *defaultItem) = 0;
    // Whether the desktop offers a tray at all.
    virtual bool isTrayAvailable() const = 0;
    // The items of the icon's menu, for a tray host that shows the menu itself rather than
    // telling the icon about the click (ShowTrayMenu is then never called).
    virtual void setIconMenu(QMenu *menu) { Q_UNUSED(menu) }

signals:
    // A mouse message of the tray icon, as the note's icon box sees it: x is the message number
    // times 15 (LeftButtonUp or RightButtonUp).
    void trayMouseMove(int x);
    // The tray went away while the icon was in it and no other tray took the icon in: the
    // window must come back, or the note would be out of reach.
    void trayLost();
};
