#include "frmMain.h"

#include "note/TrayBridge.h"
#include "note/TrayPicture.h"
#include "services/TrayService.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

namespace {

// Picture1(k) shows palette colour (k + 7) mod 8, so that Picture1(intColor), where intColor
// is the colour after the note's own, is the note's own colour.
QIcon trayIcon(int box)
{
    return TrayPicture::icon((box + 7) % 8);
}

} // namespace

void frmMain::loadTrayIcons()
{
    // Most notes never hide: the icons are made the first time the note goes to the tray, and
    // each reads its pictures only when the tray first asks for them.
    if (!Picture1[0].isNull())
        return;
    for (int k = 0; k < int(Picture1.size()); ++k)
        Picture1[k] = trayIcon(k);
}

void frmMain::createTray()
{

    TrayBridge::Window window;
    window.form = this;
    window.text = txtWord;
    window.menu = pmnuTray;
    window.mnuHide = mnuHide;
    window.mnuShow = mnuShow;
    window.mnuClear = mnuClear;
    window.mnuRename = mnuRename;
    window.reloadSavedNotes = [this] {
        UnloadRecentItem();
        LoadRecentItem();
    };
    m_trayBridge = new TrayBridge(m_tray, m_settings, std::move(window), this);

    // The icon's messages reach the note through the picture box that stands for it.
    connect(&m_tray, &TrayService::trayMouseMove, this,
        [this](int x) { Picture1_MouseMove(intColor, 0, 0, float(x), 0.0f); });
    connect(&m_tray, &TrayService::trayLost, this, &frmMain::mnuShow_Click);
    connect(m_trayBridge, &TrayBridge::leftButtonUp, this, &frmMain::mnuShow_Click);
    connect(mnuShow, &QAction::triggered, this, &frmMain::mnuShow_Click);
}

void frmMain::mnuShow_Click()
{
    m_trayBridge->restore(Picture1[intColor], strOpenSound);
}

void frmMain::Picture1_MouseMove(qint16 Index, int Button, int Shift, float X, float Y)
{
    Q_UNUSED(Index);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(Y);
    m_trayBridge->mouseMove(X);
}
