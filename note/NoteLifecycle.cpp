// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteLifecycle.h"

#include "note/DraftKeeper.h"
#include "note/InputCatchUp.h"
#include "note/NoteAccessibility.h"
#include "note/NoteHost.h"
#include "note/NoteLog.h"
#include "note/NoteText.h"
#include "note/NoteTitle.h"
#include "note/StoreWait.h"
#include "savednotes/NoteStore.h"
#include "savednotes/Preferences.h"
#include "savednotes/SettingsKeys.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPlainTextEdit>

namespace {

// A text longer than this takes the text box a noticeable time to lay out.
constexpr qsizetype LongText = 64 * 1024;

} // namespace

NoteLifecycle::NoteLifecycle(Window window, NoteStore &store, NoteHost &host,
    SettingsService &settings, NoticeLine *notice, StoreWait *wait)
    : QObject(window.window)
    , m_window(std::move(window))
    , m_store(store)
    , m_host(host)
    , m_settings(settings)
    , m_wait(wait)
{
    QLabel *title = m_window.title;
    QPlainTextEdit *text = m_window.text;
    const auto note = [title, text] { return Note { title->text(), NoteText::take(text) }; };
    m_drafts = new DraftKeeper(m_window.window, note, m_store, notice);
    connect(text, &QPlainTextEdit::textChanged, m_drafts, &DraftKeeper::textChanged);
}

void NoteLifecycle::giveText(const QString &text)
{
    m_textGiven = true;
    putText(text, true);
}

void NoteLifecycle::putText(const QString &text, bool later)
{
    if (!later) {
        NoteText::put(m_window.text, text);
        return;
    }
    m_textToPut = text;
    m_textPending = true;
}

QString NoteLifecycle::text() const
{
    return m_textPending ? m_textToPut : NoteText::take(m_window.text);
}

void NoteLifecycle::renamed()
{
    m_drafts->keepNow();
}

void NoteLifecycle::reopenOrTitle()
{
    if (!m_textGiven) {
        const Reopening reopened = reopen(false);
        if (reopened == Reopening::Opened)
            return;
        if (reopened == Reopening::StoreBusy && !newNoteAnyway()) {
            // Another program holds the store and a saved note may be waiting to open here: the
            // note shows as a new one, takes no typing until it knows, and opens it once it can.
            m_window.text->setReadOnly(true);
            m_wait->later([this] { return reopen(true) != Reopening::StoreBusy; });
        }
    }
    // A new note, titled as one. The date is read before the time, as the title shows them.
    const QDate date = m_host.currentDate();
    const QTime time = m_host.currentTime();
    m_window.title->setText(NoteTitle::forNewNote(date, time));
}

NoteLifecycle::Reopening NoteLifecycle::reopen(bool shown)
{
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(m_store);
    if (r.failed && m_store.storeBusy())
        return Reopening::StoreBusy;
    // Only a reopening that waited for the store held the typing back.
    if (shown)
        m_window.text->setReadOnly(false);
    useReopen(r, shown);
    if (!r.opened)
        return Reopening::NothingOpened;
    if (shown) {
        NoteAccessibility::titleChanged(m_window.window, m_window.title->text());
        emit titleChanged();
    }
    return Reopening::Opened;
}

bool NoteLifecycle::newNoteAnyway()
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

void NoteLifecycle::useReopen(const SavedNotesList::Reopen &r, bool shown)
{
    m_window.listRead(r.notes, r.reopen);
    // A damaged store is rescued as soon as the window is up, and the rescue tells the user.
    if (r.failed && !m_store.isDamaged()) {
        m_host.warning(nullptr, NoteHost::messageTitle(),
            tr("The list of saved notes could not be read: %1\n\nA saved note that was "
               "to open here stays in the list; this note opens empty.")
                .arg(m_store.lastError()));
    }
    if (!r.opened)
        return;
    m_reopened = r.reopened;
    m_window.title->setText(r.note.title);
    putText(r.note.text, r.note.text.size() > LongText && !shown);
    if (r.olderFormat) {
        m_host.information(nullptr, tr("Plinnet old version text"),
            tr("This is text of old version of the program. Save it so as you want."));
    }
}

void NoteLifecycle::windowShown()
{
    if (m_textPending) {
        NoteText::put(m_window.text, m_textToPut);
        m_textPending = false;
        m_textToPut.clear();
    }
    // The note it was opened from leaves the list only now that the note can keep its text.
    // Each step waits its turn while another program holds the store.
    m_drafts->start();
    // Text given on the command line is nowhere else: it is kept as a draft like typed text.
    if (m_textGiven)
        m_drafts->textChanged();
    m_wait->run([this] { return takeOverReopened(); });
    m_wait->run([this] { return m_drafts->recover(); });
}

bool NoteLifecycle::takeOverReopened()
{
    if (!m_reopened.number)
        return true;
    bool tookOver = false;
    if (!m_drafts->takeOver(m_reopened, &tookOver))
        return false;
    if (tookOver) {
        m_reopened = {};
        emit listChanged();
    }
    return true;
}

SavedNotesList::SaveResult NoteLifecycle::saveNote()
{
    const auto result = m_drafts->saveAndDropDraft({ m_window.title->text(), text() },
        m_reopened.number ? &m_reopened : nullptr, m_endedFromOutside);
    if (result != SavedNotesList::SaveResult::Failed
        && result != SavedNotesList::SaveResult::ListFull)
        m_reopened = {};
    if (result == SavedNotesList::SaveResult::Saved)
        emit listChanged();
    return result;
}

bool NoteLifecycle::queryUnload()
{
    using SavedNotesList::SaveResult;
    switch (saveNote()) {
    case SaveResult::NothingToSave:
    case SaveResult::Saved:
        return true;
    case SaveResult::ListFull:
        m_host.warning(m_window.window, NoteHost::messageTitle(),
            tr("The list of saved notes is full (%1 notes), so this note cannot be saved. "
               "It stays open; delete the saved notes you no longer need, then close it "
               "again.")
                .arg(SavedNotesList::MaxNotes));
        return false;
    case SaveResult::Failed:
        // Another program holds the store: the close waits for it, and the notice line says so.
        if (m_store.storeBusy())
            return false;
        m_host.warning(m_window.window, NoteHost::messageTitle(),
            tr("This note could not be saved: %1\n\nIt stays open so that its text is not "
               "lost.")
                .arg(m_store.lastError()));
        return false;
    }
    return false;
}

void NoteLifecycle::closeEvent(QCloseEvent *e)
{
    // Work that waits for the store goes first; the close waits behind it.
    if (m_closeWaits || m_wait->isWaiting()) {
        e->ignore();
        waitToClose();
        return;
    }
    const Closing closed = tryToClose();
    if (closed != Closing::Saved) {
        e->ignore();
        if (closed == Closing::StoreBusy)
            waitToClose();
        return;
    }
    e->accept();
    m_host.endProcess(0);
}

NoteLifecycle::Closing NoteLifecycle::tryToClose()
{
    m_closing = true;
    bool saved = queryUnload();
    // Asked to end again while the message was open: the user may have made room meanwhile.
    while (!saved && m_endAskedAgain) {
        m_endAskedAgain = false;
        saved = queryUnload();
    }
    m_closing = false;
    if (saved)
        return Closing::Saved;
    if (m_store.storeBusy())
        return Closing::StoreBusy;
    // A note that could not be saved must not stay out of sight in the tray.
    if (!m_window.window->isVisible())
        m_window.window->show();
    return Closing::Refused;
}

void NoteLifecycle::waitToClose()
{
    // The note stays up and keeps taking typing: what it holds when the store frees is saved.
    if (!m_window.window->isVisible())
        m_window.window->show();
    if (m_closeWaits)
        return;
    m_closeWaits = true;
    qCWarning(lcNote, "the notes store is busy; the note closes once it is saved");
    m_wait->later([this] { return closeWhenSaved(); },
        tr("The notes store is busy. This note will be saved and closed as soon as it is free."));
}

bool NoteLifecycle::closeWhenSaved()
{
    const Closing closed = tryToClose();
    if (closed == Closing::StoreBusy)
        return false;
    m_closeWaits = false;
    if (closed == Closing::Saved)
        m_host.endProcess(0);
    // It could not be saved for another reason, said so, and stays open.
    return true;
}

void NoteLifecycle::endFromOutside()
{
    m_endedFromOutside = true;
    if (m_closing) {
        m_endAskedAgain = true;
        return;
    }
    if (m_catchingUp)
        return;
    // What was typed just before the word came is saved with the rest.
    m_catchingUp = true;
    InputCatchUp::then(m_window.window, [this] {
        m_catchingUp = false;
        if (m_closing)
            m_endAskedAgain = true;
        else
            m_window.closeCommand();
    });
}

void NoteLifecycle::saveAtLastChance()
{
    using SavedNotesList::SaveResult;
    m_endedFromOutside = true;
    const SaveResult r = saveNote();
    if (r == SaveResult::Failed || r == SaveResult::ListFull)
        qCWarning(lcNote, "the note could not be saved: %s",
            r == SaveResult::ListFull ? "the list of saved notes is full"
                                      : qPrintable(m_store.lastError()));
}

void NoteLifecycle::saveForSession()
{
    m_drafts->checkpoint(Preferences::reopenAtLogin(m_settings));
}
