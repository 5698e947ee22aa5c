// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/TrayService.h"

#include <QObject>

class QAction;
class QIcon;
class QMenu;
class QWidget;
class SettingsService;

// The note's side of its tray icon: hiding, restoring, and the icon's mouse messages, which
// arrive as mouse moves of the icon's picture box with the message number in X. The window keeps
// its own menu items and focus; this holds only the window that goes to the tray.
class TrayBridge : public QObject
{
    Q_OBJECT
public:
    static constexpr int LeftButtonUp = TrayService::LeftButtonUp;
    static constexpr int RightButtonUp = TrayService::RightButtonUp;

    // window: what goes to the tray and comes back; it lives longer than this.
    TrayBridge(TrayService &tray, SettingsService &settings, QWidget *window);

    // The message number that X of the picture box's mouse move carries, or 0 where X is not a
    // whole number of pixels.
    static int messageOf(float x);

    // Hides the window to the tray with the start of text as the tip.
    void hideNote(const QIcon &icon, const QString &text, const QString &closeSound);
    // Shows the window again.
    void restoreNote(const QIcon &icon, const QString &openSound);
    // Opens menu at the icon, defaultItem in bold; its items answer either mouse button.
    void openIconMenu(QMenu *menu, QAction *defaultItem);
    // The icon's mouse message: says which button came up, if one did.
    void iconMouseMove(float x);

signals:
    void leftButtonUp();
    void rightButtonUp();

private:
    TrayService &m_tray;
    SettingsService &m_settings;
    QWidget *m_window;
};
