// SPDX-License-Identifier: GPL-3.0-or-later
#include "DraftKeeper.h"

#include "note/NoteLog.h"
#include "note/NoticeLine.h"
#include "savednotes/Drafts.h"
#include "savednotes/NoteRecord.h"

#include <QEvent>
#include <QWidget>

namespace {

// Long enough that a typist's pause, not each key, writes the draft.
constexpr int PauseMs = 1000;

} // namespace

DraftKeeper::DraftKeeper(
    QWidget *window, std::function<Note()> note, LoginMarkStore &store, NoticeLine *notice)
    : QObject(window)
    , m_window(window)
    , m_note(std::move(note))
    , m_store(store)
    , m_notice(notice)
    , m_owner(Drafts::thisProcess())
{
    m_pause.setSingleShot(true);
    m_pause.setInterval(PauseMs);
    connect(&m_pause, &QTimer::timeout, this, &DraftKeeper::keepNow);
    m_window->installEventFilter(this);
}

// textChanged() and keepNow() do nothing while m_started is false, so text put in before this call
// writes no draft.
void DraftKeeper::start()
{
    m_started = true;
}

bool DraftKeeper::takeOver(const SavedNotesList::Reopened &reopened, bool *tookOver)
{
    const Note note = m_note();
    *tookOver = Drafts::takeOver(m_store, m_owner, reopened, note);
    if (*tookOver && !NoteRecord::isBlank(note.text))
        m_kept = NoteRecord::build(note);
    return *tookOver || !m_store.storeBusy();
}

bool DraftKeeper::recover()
{
    // The take-over, which runs before this, is done: the note's text is its own to keep.
    m_ownRecord = true;
    // Makes the checkpoint that checkpoint() put off while m_ownRecord was unset. It clears
    // m_checkpointDue, so a repeated recover() does not make it twice.
    if (m_checkpointDue)
        checkpoint(m_markDue);
    // Counted over every try, so that one line tells them all.
    m_recovered += Drafts::recover(m_store);
    // The count stays for the next try: 1 note now and 2 then give a single notice of 3.
    if (m_store.storeBusy())
        return false;
    if (m_recovered == 1)
        m_notice->showNotice(tr("1 note that did not close properly is back in Saved Notes."));
    else if (m_recovered > 1)
        m_notice->showNotice(tr(
            "%n notes that did not close properly are back in Saved Notes.", nullptr, m_recovered));
    m_recovered = 0;
    return true;
}

void DraftKeeper::textChanged()
{
    // A restart per key costs no disk; the write waits for the pause.
    if (m_started && !m_saved)
        m_pause.start();
}

void DraftKeeper::keepNow()
{
    m_pause.stop();
    if (!m_started || m_saved)
        return;
    const Note note = m_note();
    const QString record = NoteRecord::isBlank(note.text) ? QString() : NoteRecord::build(note);
    if (record == m_kept)
        return;
    if (Drafts::keep(m_store, m_owner, note))
        m_kept = record;
    else if (m_store.storeBusy())
        m_pause.start(); // tried again after a pause, until the store is free
    else
        qCWarning(
            lcNote, "the note's draft could not be kept: %s", qPrintable(m_store.lastError()));
}

void DraftKeeper::checkpoint(bool markForLogin)
{
    if (m_saved)
        return;
    if (!m_ownRecord) {
        m_checkpointDue = true;
        m_markDue = markForLogin;
        return;
    }
    m_checkpointDue = false;
    m_pause.stop();
    const Note note = m_note();
    if (Drafts::checkpoint(m_store, m_owner, note, markForLogin))
        m_kept = NoteRecord::isBlank(note.text) ? QString() : NoteRecord::build(note);
    else
        qCWarning(lcNote, "the note could not be saved for the session: %s",
            qPrintable(m_store.lastError()));
}

SavedNotesList::SaveResult DraftKeeper::saveAndDropDraft(
    const Note &note, const SavedNotesList::Reopened *replacing, bool keepLoginMark)
{
    using SavedNotesList::SaveResult;
    m_pause.stop();
    const SaveResult result
        = Drafts::saveInPlaceOfDraft(m_store, m_owner, note, replacing, keepLoginMark);
    if (result == SaveResult::Saved || result == SaveResult::NothingToSave) {
        m_saved = true;
        m_kept.clear();
    }
    return result;
}

bool DraftKeeper::eventFilter(QObject *watched, QEvent *e)
{
    // Text still waiting for the pause is written as the window hides.
    if (watched == m_window && e->type() == QEvent::Hide)
        keepNow();
    return false;
}
