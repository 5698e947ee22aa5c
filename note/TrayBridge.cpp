#include "TrayBridge.h"

#include "note/TrayTip.h"
#include "savednotes/Preferences.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"
#include "services/Twips.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TrayBridge::TrayBridge(TrayService &tray, SettingsService &settings, Window window, QObject *parent)
    : QObject(parent)
    , m_tray(tray)
    , m_settings(settings)
    , m_window(std::move(window))
{
}

int TrayBridge::messageOf(float x)
{
    // Only an exact message number counts: X = 7711 is not the left button's 514.
    const float n = x / float(TwipsPerPixel);
    return n == float(int(n)) ? int(n) : 0;
}

void TrayBridge::hide(const QIcon &icon, const QString &text, const QString &closeSound)
{
    m_tray.HideToTray(m_window.form, icon, TrayTip::fromText(text));
    m_window.mnuRename->setVisible(false);
    m_window.mnuClear->setVisible(false);
    m_window.mnuShow->setVisible(true);
    m_window.mnuHide->setVisible(false);
    if (Preferences::closesound(m_settings))
        m_settings.PlayWave(closeSound);
}

void TrayBridge::restore(const QIcon &icon, const QString &openSound)
{
    QWidget *form = m_window.form;
    form->setWindowState(form->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
    m_tray.RestoreFromTray(form, icon);
    // The text area is the note's only place for the keyboard.
    m_window.text->setFocus();
    if (Preferences::playsound(m_settings))
        m_settings.PlayWave(openSound);
}

void TrayBridge::mouseMove(float x)
{
    switch (messageOf(x)) {
    case LeftButtonUp:
        emit leftButtonUp();
        break;
    case RightButtonUp:
        openMenu();
        break;
    default:
        break;
    }
}

void TrayBridge::openMenu()
{
    m_window.reloadSavedNotes();
    // 2: the items answer either mouse button.
    m_tray.ShowTrayMenu(m_window.form, m_window.menu, 2, m_window.mnuShow);
}
