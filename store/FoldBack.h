// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Sqlite.h"

#include <functional>
#include <memory>

class QObject;
class StoreHealth;

// Folding the journal back into the store file (SQLite's checkpoint). A commit never stops for
// it (reopening a note can move thousands of records just before the window shows): every unit
// that saves something schedules it from the event loop right after it commits (a draft waits for
// the next one, or for the close), and so does every open, for what an earlier connection could
// not fold back; closing does it too. What a reader of another program still needs is tried
// again, after a growing pause, until it is done. It waits while held, and while a full check of
// the store has not found it sound yet, and never touches a damaged file.
class FoldBack
{
public:
    FoldBack(Sqlite::Connection &db, const StoreHealth &health);
    ~FoldBack();
    FoldBack(const FoldBack &) = delete;
    FoldBack &operator=(const FoldBack &) = delete;

    // Marks the writes made while it lives as a draft's, which ask for no fold-back of their own.
    class DraftWrite
    {
    public:
        explicit DraftWrite(FoldBack &foldBack);
        ~DraftWrite();
        DraftWrite(const DraftWrite &) = delete;
        DraftWrite &operator=(const DraftWrite &) = delete;

    private:
        bool &m_flag;
        bool m_was;
    };

    // Takes the fold-back over from SQLite on the connection just opened.
    void attach();
    // The store has just opened: whatever the journal holds reaches the file once nothing
    // holds it.
    void opened();
    // A unit begins: it asks for a fold-back when it writes anything but a draft.
    void unitBegins() { m_wanted = false; }
    void beforeStep(Sqlite::Access access);
    // SQLite's word that a unit was committed to the journal.
    void committed();

    void hold();
    void release();
    void setCheckPending(bool pending);
    // A store opened anew has no check pending yet.
    void forgetCheckPending() { m_checkPending = false; }

    // Before the connection closes: folds back what it can within a moment, unless that was done
    // already or the file is damaged; then forgets what was due.
    void closing(int busyTimeoutMs);
    // Folds back before the close of a process, waiting while another program's reader keeps it
    // from finishing (see SqliteStateStore::closeWaitingForFoldBack).
    void foldBackWaiting(int waitMs, const std::function<void()> &beforeWaiting, int busyTimeoutMs);

    void setPauses(int firstMs, int longestMs);
    int tried() const { return m_tried; }
    bool waiting() const { return m_scheduled; }

private:
    void schedule(int delayMs = 0);
    void tryNow();
    // One checkpoint in SQLite's mode; true when the whole journal is in the file.
    bool foldBack(int mode);
    bool foldBackOnClose(int busyTimeoutMs);

    Sqlite::Connection &m_db;
    const StoreHealth &m_health;
    bool m_held = false;
    // A write other than a draft's is in the unit that commits next.
    bool m_wanted = false;
    bool m_writingDraft = false;
    bool m_due = false;
    bool m_scheduled = false;
    bool m_checkPending = false;
    int m_firstPauseMs;
    int m_longestPauseMs;
    int m_retryMs;
    int m_tried = 0;
    // The last fold-back stopped short because another connection still needed the journal.
    bool m_blocked = false;
    // The closing connection has folded back what it could already.
    bool m_foldedBack = false;
    std::unique_ptr<QObject> m_timerContext;
};
