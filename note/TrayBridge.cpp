// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayBridge.h"

#include "note/TrayTip.h"
#include "savednotes/Preferences.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"
#include "services/Twips.h"

#include <QWidget>

// Passes the note's hiding and showing on to the tray service, with a sound where the preference
// allows it, and turns the icon's mouse moves into signals. iconMouseMove decodes X through
// messageOf and then only emits; restoring the window or opening the menu is left to whoever is
// connected.
TrayBridge::TrayBridge(TrayService &tray, SettingsService &settings, QWidget *window)
    : QObject(window)
    , m_tray(tray)
    , m_settings(settings)
    , m_window(window)
{
}

int TrayBridge::messageOf(float x)
{
    // Only an exact message number counts: X = 7711 is not the left button's 514.
    const float n = x / float(TwipsPerPixel);
    // The trip through int drops any fraction, so only a whole n equals itself; the 0 given
    // otherwise matches no case in iconMouseMove.
    return n == float(int(n)) ? int(n) : 0;
}

void TrayBridge::hideNote(const QIcon &icon, const QString &text, const QString &closeSound)
{
    m_tray.HideToTray(m_window, icon, TrayTip::fromText(text));
    if (Preferences::closesound(m_settings))
        m_settings.PlayWave(closeSound);
}

void TrayBridge::restoreNote(const QIcon &icon, const QString &openSound)
{
    // Clears just these two bits, so that other window states survive the return.
    m_window->setWindowState(
        m_window->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    m_tray.RestoreFromTray(m_window, icon);
    if (Preferences::playsound(m_settings))
        m_settings.PlayWave(openSound);
}

void TrayBridge::openIconMenu(QMenu *menu, QAction *defaultItem)
{
    // 2: the items answer either mouse button.
    m_tray.ShowTrayMenu(m_window, menu, 2, defaultItem);
}

void TrayBridge::iconMouseMove(float x)
{
    switch (messageOf(x)) {
    case LeftButtonUp:
        emit leftButtonUp();
        break;
    case RightButtonUp:
        emit rightButtonUp();
        break;
    default:
        break;
    }
}
