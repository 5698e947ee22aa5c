// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/LoginMarkStore.h"
#include "savednotes/SavedNotesList.h"

#include <QObject>
#include <QTimer>

#include <functional>

class NoticeLine;

// Keeps the note's draft in the store while it is open: once typing pauses, at once on rename
// and on hide, never on a keystroke. Once the window is up it also brings back the notes of
// processes that died without closing, and says so over the text.
class DraftKeeper : public QObject
{
    Q_OBJECT
public:
    // window: the note's window, whose hiding keeps the draft at once; note: the note as it
    // stands, read each time a draft is kept; notice: the line over the text where the note says
    // what it recovered.
    DraftKeeper(
        QWidget *window, std::function<Note()> note, LoginMarkStore &store, NoticeLine *notice);

    // The window is up: drafts are kept from now on.
    void start();
    // The note's text changed: the draft is kept once typing pauses.
    void textChanged();
    // A reopened note leaves the list in the same unit that keeps it as a draft; tookOver says
    // whether it has left. False only when the store was busy, to be tried again later.
    bool takeOver(const SavedNotesList::Reopened &reopened, bool *tookOver);
    // Brings back the drafts of notes that are gone, and says so over the text. False when the
    // store was busy before all were back, to be tried again later.
    bool recover();
    // Keeps the draft now when it changed (the title was renamed, the note is hidden).
    void keepNow();
    // The close's save: the record goes to the list and the draft away in one unit; the note's
    // mark for the next login goes with it with keepLoginMark, and away without.
    SavedNotesList::SaveResult saveAndDropDraft(
        const Note &note, const SavedNotesList::Reopened *replacing, bool keepLoginMark = false);
    // The desktop asks the note to save while it stays open: the draft goes to the store now,
    // and with markForLogin the note is marked to open again at the next login. Until a reopened
    // note is the note's own (the store may keep it waiting), that waits for recover().
    void checkpoint(bool markForLogin);

    const DraftOwner &owner() const { return m_owner; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QWidget *m_window;
    std::function<Note()> m_note;
    LoginMarkStore &m_store;
    NoticeLine *m_notice;
    DraftOwner m_owner;
    QTimer m_pause;
    // The record last kept; empty while the store holds no draft of this note.
    QString m_kept;
    int m_recovered = 0;
    bool m_started = false;
    bool m_saved = false;
    // The reopened note, if any, is the note's own: a checkpoint may keep it as a draft.
    bool m_ownRecord = false;
    // A checkpoint asked for before that, and whether it marks the note.
    bool m_checkpointDue = false;
    bool m_markDue = false;
};
