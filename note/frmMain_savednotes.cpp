#include "frmMain.h"

#include "note/DraftKeeper.h"
#include "note/NoteAccessibility.h"
#include "note/NoteHost.h"
#include "note/NoteText.h"
#include "note/NoteTitle.h"
#include "note/SavedNotesMenu.h"
#include "note/StoreWait.h"
#include "savednotes/LoginNotes.h"
#include "savednotes/NoteStore.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "services/TrayService.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

const QString AppTitle = QStringLiteral("Plinnet");
// A text longer than this takes the text box a noticeable time to lay out.
constexpr qsizetype LongText = 64 * 1024;

} // namespace

void frmMain::reopenOrTitle()
{
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(m_store);
    const bool busy = r.failed && m_store.storeBusy();
    if (busy && !newNoteAnyway()) {
        // Another program holds the store and a saved note may be waiting to open here: the
        // note shows as a new one, takes no typing until it knows, and opens it once it can.
        txtWord->setReadOnly(true);
        m_storeWait->later([this] { return reopenWhenFree(); });
    } else if (!busy) {
        useReopen(r, false);
        if (r.opened)
            return;
    }
    // The date is read before the time, as the title shows them.
    const QDate date = m_host.currentDate();
    const QTime time = m_host.currentTime();
    Label1->setText(NoteTitle::forNewNote(date, time));
}

bool frmMain::newNoteAnyway()
{
    // Reading goes on while another program writes: a note asked for no saved note is new
    // whoever holds the store.
    namespace K = SettingsKeys;
    qint16 reopen = -1;
    m_store.runReadUnit([&] {
        reopen = K::readInt16(m_store, K::IsNew);
        return true;
    });
    return reopen == 0;
}

void frmMain::useReopen(const SavedNotesList::Reopen &r, bool shown)
{
    intNotes = r.notes;
    intReopen = r.reopen;
    if (r.failed) {
        m_host.warning(nullptr, AppTitle,
            tr("The list of saved notes could not be read: %1\n\nA saved note that was "
               "to open here stays in the list; this note opens empty.")
                .arg(m_store.lastError()));
    }
    if (!r.opened)
        return;
    m_reopened = r.reopened;
    Label1->setText(r.note.title);
    if (r.note.body.size() > LongText && !shown) {
        m_textToPut = r.note.body;
        m_textPending = true;
    } else {
        NoteText::put(txtWord, r.note.body);
    }
    if (r.note.olderFormat) {
        m_host.information(nullptr, tr("Plinnet old version text"),
            tr("This is text of old version of the program. Save it so as you want."));
    }
}

bool frmMain::reopenWhenFree()
{
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(m_store);
    if (r.failed && m_store.storeBusy())
        return false;
    txtWord->setReadOnly(false);
    useReopen(r, true);
    if (r.opened)
        NoteAccessibility::titleChanged(this, Label1->text());
    return true;
}

bool frmMain::takeOverReopened()
{
    if (!m_reopened.number)
        return true;
    bool tookOver = false;
    if (!m_draftKeeper->takeOver(m_reopened, &tookOver))
        return false;
    if (tookOver)
        m_reopened = {};
    return true;
}

void frmMain::LoadRecentItem()
{
    intNotes = intLoaded = m_savedNotesMenu->load();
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

bool frmMain::Form_QueryUnload()
{
    using SavedNotesList::SaveResult;
    switch (saveNote()) {
    case SaveResult::NothingToSave:
    case SaveResult::Saved:
        return true;
    case SaveResult::ListFull:
        m_host.warning(this, AppTitle,
            tr("The list of saved notes is full (%1 notes), so this note cannot be saved. "
               "It stays open; delete the saved notes you no longer need, then close it "
               "again.")
                .arg(SavedNotesList::MaxNotes));
        return false;
    case SaveResult::Failed:
        // Another program holds the store: the close waits for it, and the notice line says so.
        if (m_store.storeBusy())
            return false;
        m_host.warning(this, AppTitle,
            tr("This note could not be saved: %1\n\nIt stays open so that its text is not "
               "lost.")
                .arg(m_store.lastError()));
        return false;
    }
    return false;
}

SavedNotesList::SaveResult frmMain::saveNote()
{
    const auto result = m_draftKeeper->saveNote(
        Label1->text(), noteText(), m_reopened.number ? &m_reopened : nullptr, m_endedFromOutside);
    if (result != SavedNotesList::SaveResult::Failed
        && result != SavedNotesList::SaveResult::ListFull)
        m_reopened = {};
    return result;
}

void frmMain::closeEvent(QCloseEvent *e)
{
    // Work that waits for the store goes first; the close waits behind it.
    if (m_closeWaits || m_storeWait->isWaiting()) {
        e->ignore();
        waitToClose();
        return;
    }
    m_closing = true;
    bool saved = Form_QueryUnload();
    // Asked to end again while the message was open: the user may have made room meanwhile.
    while (!saved && m_endAskedAgain) {
        m_endAskedAgain = false;
        saved = Form_QueryUnload();
    }
    m_closing = false;
    if (!saved) {
        e->ignore();
        if (m_store.storeBusy())
            waitToClose();
        // A note that could not be saved must not stay out of sight in the tray.
        else if (!isVisible())
            show();
        return;
    }
    e->accept();
    m_host.endProcess(0);
}

void frmMain::waitToClose()
{
    // The note stays up and keeps taking typing: what it holds when the store frees is saved.
    if (!isVisible())
        show();
    if (m_closeWaits)
        return;
    m_closeWaits = true;
    std::fprintf(stderr, "plinnet: the notes store is busy; the note closes once it is saved\n");
    m_storeWait->later([this] { return closeWhenSaved(); },
        tr("The notes store is busy. This note will be saved and closed as soon as it is free."));
}

bool frmMain::closeWhenSaved()
{
    m_closing = true;
    const bool saved = Form_QueryUnload();
    m_closing = false;
    if (!saved && m_store.storeBusy())
        return false;
    m_closeWaits = false;
    if (saved)
        m_host.endProcess(0);
    // It could not be saved for another reason, said so, and stays open.
    return true;
}

void frmMain::endFromOutside()
{
    m_endedFromOutside = true;
    if (m_closing)
        m_endAskedAgain = true;
    else
        mnuClose_Click();
}

void frmMain::saveForSession()
{
    m_draftKeeper->checkpoint(LoginNotes::isOn(m_settings));
}

QString frmMain::noteText() const
{
    return m_textPending ? m_textToPut : NoteText::take(txtWord);
}

void frmMain::saveAtLastChance()
{
    using SavedNotesList::SaveResult;
    m_endedFromOutside = true;
    const SaveResult r = saveNote();
    if (r == SaveResult::Failed || r == SaveResult::ListFull)
        std::fprintf(stderr, "plinnet: the note could not be saved: %s\n",
            r == SaveResult::ListFull ? "the list of saved notes is full"
                                      : qPrintable(m_store.lastError()));
}

void frmMain::mnuClose_Click()
{
    m_tray.RemoveTrayIcon(this, Picture1[intColor]);
    close();
}
