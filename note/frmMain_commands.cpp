/*
 * Builds the note menu and carries out its commands. A menu item calls its handler through
 * triggered, while a key goes from NoteKeys through runKey to the same handler, so both ways
 * behave alike. The one menu serves a note on the screen and a note in the tray, which is why
 * PopupFormMenu sets the items again before it opens.
 */
#include "frmMain.h"

#include "dialogs/frmInput.h"
#include "note/DraftKeeper.h"
#include "note/Geometry.h"
#include "note/NoteAccessibility.h"
#include "note/NoteHost.h"
#include "note/NoteKeys.h"
#include "note/TrayBridge.h"
#include "services/SettingsService.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>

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
    // Index 0 is the delete-all item and index 1 the separator, so the first saved note in this
    // list has index 2.
    mnuRecentNotes << item(mnuRecent, "mnuRecentNotes", "106");
    mnuRecentNotes << mnuRecent->addSeparator();
    mnuClear = item(pmnuTray, "mnuClear", "107");
    mnuClear->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    mnuRename = item(pmnuTray, "mnuRename", "108");
    mnuRename->setShortcut(QKeySequence(Qt::Key_F3));
    Sep = pmnuTray->addSeparator();
    Sep->setObjectName(QStringLiteral("Sep"));
    mnuClose = item(pmnuTray, "mnuClose", "103");

    connect(mnuHide, &QAction::triggered, this, &frmMain::mnuHide_Click);
    connect(mnuNew, &QAction::triggered, this, &frmMain::mnuNew_Click);
    connect(mnuRecentNotes.at(0), &QAction::triggered, this, [this] { mnuRecentNotes_Click(0); });
    connect(mnuClear, &QAction::triggered, this, &frmMain::mnuClear_Click);
    connect(mnuRename, &QAction::triggered, this, &frmMain::mnuRename_Click);
    connect(mnuClose, &QAction::triggered, this, &frmMain::mnuClose_Click);

    // The labels only show the keys: a shortcut of the menu must never run its command as well.
    for (QAction *a : pmnuTray->actions())
        a->setShortcutContext(Qt::WidgetShortcut);
}

void frmMain::createKeys()
{
    // txtWord must exist by now, so createControls has to run before this.
    m_keys = new NoteKeys(txtWord);
    connect(m_keys, &NoteKeys::released, this, &frmMain::runKey);
}

void frmMain::runKey(KeyTable::Action action)
{
    using KeyTable::Action;
    switch (action) {
    case Action::NewNote:
        mnuNew_Click();
        break;
    case Action::Rename:
        mnuRename_Click();
        break;
    case Action::Close:
        mnuClose_Click();
        break;
    case Action::Hide:
        mnuHide_Click();
        break;
    case Action::DefaultSize:
        DefaultSize();
        break;
    case Action::Menu:
        PopupFormMenu(30, 30);
        break;
    case Action::Clear:
        mnuClear_Click();
        break;
    case Action::SelectAll:
        txtWord->selectAll();
        break;
    case Action::None:
        break;
    }
}

void frmMain::PopupFormMenu(float X, float Y)
{
    mnuHide->setVisible(true);
    mnuRename->setVisible(true);
    mnuShow->setVisible(false);
    mnuClear->setVisible(true);
    // The items of the last opening go before the store is read again; otherwise they would pile
    // up.
    UnloadRecentItem();
    LoadRecentItem();
    pmnuTray->setDefaultAction(mnuHide);

    const QPoint wanted = mapToGlobal(QPoint(Geometry::toPixels(X), Geometry::toPixels(Y)));
    // A note dragged to the edge of the screen still shows its whole menu.
    QScreen *at = QGuiApplication::screenAt(wanted);
    // screenAt gives null for a point outside every screen, as when the note hangs over an edge;
    // the window's own screen then sets the bounds.
    const QRect area = (at ? at : screen())->availableGeometry();
    // The size is asked for after the items are shown or hidden, since hidden ones take no room.
    // popup returns at once, and the chosen item runs later through its triggered connection.
    pmnuTray->popup(Geometry::placeInside(wanted, pmnuTray->sizeHint(), area));
}

void frmMain::mnuHide_Click()
{
    // The icons are loaded before Picture1 is read. The icon is picked by intColor, not
    // m_shownColor, and noteText also covers a long text not yet put in place.
    loadTrayIcons();
    m_trayBridge->hide(Picture1[intColor], noteText(), strCloseSound);
}

void frmMain::mnuNew_Click()
{
    // The new note is a separate copy of the program, so this one keeps its text and state; if the
    // start fails, the error text goes to copyNotStarted.
    QString error;
    if (!m_host.startCopy(&error))
        m_host.copyNotStarted(this, error);
}

void frmMain::mnuClear_Click()
{
    // Removed as one edit rather than replaced, so that undo can bring the text back.
    QTextCursor all(txtWord->document());
    // In an empty note nothing gets selected, and the removal does nothing.
    all.select(QTextCursor::Document);
    all.removeSelectedText();
}

void frmMain::mnuRename_Click()
{
    frmInput::showFor(this, Label1, [this](QWidget *dialog) { m_settings.ApplyCaptions(dialog); });
    // The title is read back from Label1 after showFor. This step and the draft run whether or not
    // the title changed.
    NoteAccessibility::titleChanged(this, Label1->text());
    m_draftKeeper->keepNow();
}
