#include "frmMain.h"

#include "dialogs/frmInput.h"
#include "note/TrayBridge.h"

#include <QAction>
#include <QMenu>

void frmMain::createMenus()
{
    // The captions are ids until the load handler puts their texts in place.
    const auto item = [this](QMenu *menu, const char *name, const char *caption) {
        QAction *a = menu->addAction(QString::fromLatin1(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };

    pmnuTray = new QMenu(this);
    pmnuTray->setObjectName(QStringLiteral("pmnuTray"));
    pmnuTray->setTitle(QStringLiteral("[Tray]"));
    mnuHide = item(pmnuTray, "mnuHide", "102");
    mnuHide->setShortcut(QKeySequence(Qt::Key_F4));
    mnuShow = item(pmnuTray, "mnuShow", "104");
    mnuShow->setVisible(false);
    mnuNew = item(pmnuTray, "mnuNew", "101");
    mnuNew->setShortcut(QKeySequence(Qt::Key_F2));
    mnuRecent = pmnuTray->addMenu(QStringLiteral("105"));
    mnuRecent->setObjectName(QStringLiteral("mnuRecent"));
    mnuRecent->menuAction()->setObjectName(QStringLiteral("mnuRecentAction"));
    mnuRecentNotes << item(mnuRecent, "mnuRecentNotes", "106");
    mnuRecentNotes << mnuRecent->addSeparator();
    mnuClear = item(pmnuTray, "mnuClear", "107");
    mnuClear->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuRename = item(pmnuTray, "mnuRename", "108");
    mnuRename->setShortcut(QKeySequence(Qt::Key_F3));
    Sep = pmnuTray->addSeparator();
    Sep->setObjectName(QStringLiteral("Sep"));
    mnuClose = item(pmnuTray, "mnuClose", "103");

    connect(mnuRecentNotes.at(0), &QAction::triggered, this, [this] { mnuRecentNotes_Click(0); });
    connect(mnuClose, &QAction::triggered, this, &frmMain::mnuClose_Click);

    // The labels only show the keys: a shortcut of the menu must never run its command as well.
    for (QAction *a : pmnuTray->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
}

void frmMain::mnuRename_Click()
{
    frmInput::showFor(this, Label1, m_settings);
}

void frmMain::mnuHide_Click()
{
    m_trayBridge->hide(Picture1[intColor], noteText(), strCloseSound);
}

void frmMain::PopupFormMenu(float X, float Y)
{
    // The note menu comes with the menu and its commands.
    Q_UNUSED(X);
    Q_UNUSED(Y);
}
