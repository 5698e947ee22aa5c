// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TrayService.h"

#include <QPointer>

class QSystemTrayIcon;
class QTimer;
class StatusNotifierHostWatch;

// The tray service on QSystemTrayIcon (StatusNotifierItem or XEmbed, whichever the desktop has).
class QtTrayService : public TrayService
{
    Q_OBJECT
public:
    explicit QtTrayService(QObject *parent = nullptr);
    ~QtTrayService() override;

    void HideToTray(QWidget *form, const QIcon &icon, const QString &tip) override;
    void RestoreFromTray(QWidget *form, const QIcon &icon) override;
    void RemoveTrayIcon(QWidget *form, const QIcon &icon) override;
    void ShowTrayMenu(QWidget *form, QMenu *menu, int flags, QAction *defaultItem) override;
    bool isTrayAvailable() const override;
    void setIconMenu(QMenu *menu) override;

    // How long a tray that went away has to come back (or another to take its place) before
    // the window shows again: a panel that restarts takes a moment.
    static constexpr int TrayReturnMs = 3000;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void onActivated(int reason);
    void reportMessage(int message);
    void watchIconWindow();
    void watchStatusNotifierHost();
    void trayGone();
    void trayReturnTimeout();
    void giveWindowBack();

    QSystemTrayIcon *m_icon = nullptr;
    // The note's menu items, in a menu of the icon's own: published on the bus for a
    // StatusNotifierItem host that shows it itself.
    QMenu *m_hostMenu = nullptr;
    // The window Qt docks into an XEmbed tray; none under StatusNotifierItem.
    QPointer<QWidget> m_iconWindow;
    // The StatusNotifierItem host on the session bus; none over XEmbed.
    StatusNotifierHostWatch *m_hostWatch = nullptr;
    QTimer *m_trayReturn = nullptr;
    Qt::MouseButton m_pressed = Qt::NoButton;
    bool m_inTray = false;
    bool m_toldNoTray = false;
};
