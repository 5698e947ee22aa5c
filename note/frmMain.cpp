// SPDX-License-Identifier: GPL-3.0-or-later
#include "frmMain.h"

#include "dialogs/Screens.h"
#include "dialogs/frmInput.h"
#include "note/Artwork.h"
#include "note/AutoRepeat.h"
#include "note/DesktopHints.h"
#include "note/Geometry.h"
#include "note/MainLoop.h"
#include "note/NoteAccessibility.h"
#include "note/NoteFont.h"
#include "note/NoteHost.h"
#include "note/NoteLifecycle.h"
#include "note/Palette.h"
#include "note/SavedNotesMenu.h"
#include "note/StoreWait.h"
#include "note/SyncWatch.h"
#include "note/TrayBridge.h"
#include "note/TrayPicture.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/NoteStore.h"
#include "savednotes/Preferences.h"
#include "services/SettingsService.h"
#include "services/TrayService.h"
#include "services/Twips.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTextCursor>
#include <QTimer>

namespace {

// Picture1(k) shows palette colour (k + 7) mod 8, so that Picture1(intColor), where intColor
// is the colour after the note's own, is the note's own colour.
QIcon trayIcon(int box)
{
    return TrayPicture::icon((box + 7) % 8);
}

} // namespace

void frmMain::Form_Load(qint16 takenColor)
{
    startUp(takenColor);
    MainLoop loop(*this);
    loop.run();
}

void frmMain::startUp(qint16 takenColor)
{
    loadTextFont();
    loadHoverCursors();
    m_settings.ApplyCaptions(this);
    loadSounds();
    loadColor(takenColor);
    m_lifecycle->reopenOrTitle();
    NoteAccessibility::titleChanged(this, Label1->text());
    setHelpFile();
    ShowForm();
}

void frmMain::ShowForm()
{
    // A frameless tool window that stays on top: no taskbar entry, no decorations. It opens on
    // the monitor the user works on, the one with the pointer, and inside its work area, so that
    // a panel along the top or the left edge and the note never cover each other.
    const QSize size(twipsToPixels(widthTwips()), twipsToPixels(heightTwips()));
    m_startPlace = Geometry::startPlace(Screens::underPointer()->availableGeometry());
    setGeometry(QRect(m_startPlace, size));
    DesktopHints::skipTaskbarAndPager(this);
    show();
    raise();
    activateWindow();
}

void frmMain::takeColorWhenFree(bool cycleOn)
{
    m_storeWait->later([this, cycleOn] {
        bool busy = false;
        const qint16 taken = ColorCycle::take(m_store, cycleOn, Palette::Count, &busy);
        if (busy)
            return false;
        if (taken != m_shownColor)
            paintColor(taken);
        return true;
    });
}

void frmMain::startSyncFolder()
{
    m_sync->shown();
}

void frmMain::LoadRecentItem()
{
    const SavedNotesMenu::Items items = m_savedNotesMenu->read();
    // Items whose caption has not changed are kept as they are, so an unchanged list costs the
    // menu no new layout when it opens.
    constexpr qsizetype first = SavedNotesMenu::FirstNoteItem;
    const qsizetype wanted = items.texts.size();
    for (qsizetype i = 0; i < wanted; ++i) {
        const QString &text = items.texts.at(i);
        if (first + i < mnuRecentNotes.size()) {
            QAction *a = mnuRecentNotes.at(first + i);
            if (a->text() != text)
                a->setText(text);
            continue;
        }
        QAction *a = mnuRecent->addAction(text);
        a->setObjectName(QStringLiteral("mnuRecentNotes"));
        const auto index = qint16(first + i);
        connect(a, &QAction::triggered, this, [this, index] { mnuRecentNotes_Click(index); });
        mnuRecentNotes << a;
    }
    while (mnuRecentNotes.size() > first + wanted)
        delete mnuRecentNotes.takeLast();
    mnuRecent->menuAction()->setVisible(items.count != 0);
    intNotes = intLoaded = items.count;
    ++m_listReadings;
}

void frmMain::LoadRecentToolTip(QAction *item)
{
    // Made only as the pointer or the keyboard comes to the item, a note's text at a time, so
    // that neither menu costs more to open with a thousand saved notes. A tip stands until the
    // list is read again.
    const qsizetype index = mnuRecentNotes.indexOf(item);
    if (index < SavedNotesMenu::FirstNoteItem || item->data().toULongLong() == m_listReadings)
        return;
    item->setToolTip(m_savedNotesMenu->toolTipOf(qint16(index), item->text()));
    item->setData(m_listReadings);
}

void frmMain::UnloadRecentItem()
{
    // The items are taken down by the LoadRecentItem that always follows, which reuses those
    // that still show the same saved note.
}

void frmMain::mnuRecentNotes_Click(qint16 Index)
{
    m_savedNotesMenu->choose(Index);
}

void frmMain::PopupFormMenu(float X, float Y)
{
    setMenuForHidden(false);
    UnloadRecentItem();
    LoadRecentItem();
    pmnuTray->setDefaultAction(mnuHide);

    const QPoint wanted = mapToGlobal(QPoint(twipsToPixels(X), twipsToPixels(Y)));
    // A note dragged to the edge of the screen still shows its whole menu.
    const QRect area = Screens::at(wanted)->availableGeometry();
    pmnuTray->popup(Geometry::placeInside(wanted, pmnuTray->sizeHint(), area));
}

void frmMain::mnuHide_Click()
{
    loadTrayIcons();
    m_trayBridge->hideNote(Picture1[intColor], m_lifecycle->text(), strCloseSound);
    setMenuForHidden(true);
}

void frmMain::mnuNew_Click()
{
    QString error;
    if (!m_host.startCopy(&error))
        m_host.copyNotStarted(this, error);
}

void frmMain::mnuClear_Click()
{
    // Removed as one edit rather than replaced, so that undo can bring the text back.
    QTextCursor all(txtWord->document());
    all.select(QTextCursor::Document);
    all.removeSelectedText();
}

void frmMain::mnuRename_Click()
{
    frmInput::showFor(this, Label1, [this](QWidget *dialog) { m_settings.ApplyCaptions(dialog); });
    NoteAccessibility::titleChanged(this, Label1->text());
    m_lifecycle->renamed();
    emit titleChanged();
}

void frmMain::mnuClose_Click()
{
    m_tray.RemoveTrayIcon(this, Picture1[intColor]);
    close();
}

void frmMain::mnuShow_Click()
{
    // The menu items stay as they are until the note menu next opens.
    m_trayBridge->restoreNote(Picture1[intColor], strOpenSound);
    // The text area is the note's only place for the keyboard.
    txtWord->setFocus();
}

void frmMain::Picture1_MouseMove(qint16 Index, int Button, int Shift, float X, float Y)
{
    Q_UNUSED(Index);
    Q_UNUSED(Button);
    Q_UNUSED(Shift);
    Q_UNUSED(Y);
    m_trayBridge->iconMouseMove(X);
}

void frmMain::DefaultSize()
{
    // Width first, then height; each runs the layout rule.
    setWidthTwips(Geometry::DefaultWidth);
    setHeightTwips(Geometry::DefaultHeight);
}

bool frmMain::Form_QueryUnload()
{
    return m_lifecycle->queryUnload();
}

void frmMain::endFromOutside()
{
    m_lifecycle->endFromOutside();
}

void frmMain::saveAtLastChance()
{
    m_lifecycle->saveAtLastChance();
}

void frmMain::saveForSession()
{
    m_lifecycle->saveForSession();
}

int frmMain::widthTwips() const
{
    return pixelsToTwips(width());
}

int frmMain::heightTwips() const
{
    return pixelsToTwips(height());
}

void frmMain::setWidthTwips(int twips)
{
    resize(twipsToPixels(twips), height());
}

void frmMain::setHeightTwips(int twips)
{
    resize(width(), twipsToPixels(twips));
}

void frmMain::setSizeTwips(int width, int height)
{
    resize(twipsToPixels(width), twipsToPixels(height));
}

bool frmMain::event(QEvent *e)
{
    // What the user cannot see before the window is up waits until it has been painted.
    if (e->type() == QEvent::Paint && !m_paintedOnce) {
        m_paintedOnce = true;
        QTimer::singleShot(0, this, &frmMain::finishStartUpAfterShow);
    }
    // Some window managers leave Qt with a stale position for a frameless tool window, which
    // throws moving and resizing off; placing it once more on first activation sets Qt straight.
    if (e->type() == QEvent::WindowActivate && !m_placedOnce) {
        m_placedOnce = true;
        if (pos() != m_startPlace)
            move(m_startPlace);
    }
    return QWidget::event(e);
}

void frmMain::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    layoutControls();
}

void frmMain::closeEvent(QCloseEvent *e)
{
    m_lifecycle->closeEvent(e);
}

void frmMain::loadTextFont()
{
    const NoteFont::TextLook look = NoteFont::textLook(m_settings, txtWord->font());
    txtWord->setFont(look.font);
    QPalette p = txtWord->palette();
    p.setColor(QPalette::Text, look.color);
    txtWord->setPalette(p);
}

void frmMain::loadHoverCursors()
{
    // An X cursor has no pixel ratio of its own: on a sharp screen it takes the 2x hand, whose
    // fingertip lies twice as far in.
    const bool sharp = devicePixelRatioF() > 1.0;
    const QCursor hand = sharp
        ? QCursor(Artwork::png(QStringLiteral(":/cursor/hand@2x.png")), 10, 0)
        : QCursor(Artwork::png(QStringLiteral(":/cursor/hand.png")), 5, 0);
    for (QLabel *face : { Image2, Image4, Image6 })
        face->setCursor(hand);
}

void frmMain::loadSounds()
{
    const QString dir = m_host.programDirectory();
    strOpenSound = Preferences::openSound(m_settings, dir);
    strCloseSound = Preferences::closeSound(m_settings, dir);
    if (Preferences::playsound(m_settings))
        m_settings.PlayWave(strOpenSound);
}

void frmMain::loadColor(qint16 takenColor)
{
    for (int i = 0; i < Palette::Count; ++i) {
        lngBackColor[i] = Palette::BackColors[i];
        lngTextColor[i] = Palette::TextColors[i];
    }
    setAutoFillBackground(true);
    paintColor(takenColor);
}

void frmMain::paintColor(qint16 color)
{
    m_shownColor = color;
    QPalette window = palette();
    window.setColor(QPalette::Window, Palette::toColor(lngBackColor[color]));
    setPalette(window);
    QPalette text = txtWord->palette();
    text.setColor(QPalette::Base, Palette::toColor(lngTextColor[color]));
    txtWord->setPalette(text);
    intColor = qint16(Palette::next(color));
}

void frmMain::giveText(const QString &text)
{
    m_lifecycle->giveText(text);
}

void frmMain::setHelpFile()
{
    qApp->setProperty("helpFile", m_host.programDirectory() + QStringLiteral("/PLINNET.HLP"));
}

void frmMain::finishStartUpAfterShow()
{
    emit shownOnScreen();
    // No key can reach the note before its window is up, so the round trip waits until then.
    AutoRepeat::makeDetectable();
    m_lifecycle->windowShown();
    // Nobody can open the menu before the window is up, so a long list of saved notes need not
    // hold up its first showing.
    LoadRecentItem();
    // Lay the menus out once now, while the note is idle, so that their first opening is quick.
    mnuRecent->ensurePolished();
    mnuRecent->sizeHint();
    pmnuTray->ensurePolished();
    pmnuTray->sizeHint();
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

void frmMain::setMenuForHidden(bool hidden)
{
    // A note in the tray can only come back, start another or close.
    mnuHide->setVisible(!hidden);
    mnuRename->setVisible(!hidden);
    mnuShow->setVisible(hidden);
    mnuClear->setVisible(!hidden);
}

void frmMain::openTrayMenu()
{
    UnloadRecentItem();
    LoadRecentItem();
    m_trayBridge->openIconMenu(pmnuTray, mnuShow);
}

void frmMain::loadTrayIcons()
{
    // Most notes never hide: the icons are made the first time the note goes to the tray, and
    // each reads its pictures only when the tray first asks for them.
    if (!Picture1[0].isNull())
        return;
    for (int k = 0; k < int(Picture1.size()); ++k)
        Picture1[k] = trayIcon(k);
}
