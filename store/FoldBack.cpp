// SPDX-License-Identifier: GPL-3.0-or-later
#include "FoldBack.h"

#include "StoreHealth.h"
#include "StoreLog.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <sqlite3.h>
#include <thread>

namespace {

// A checkpoint that other connections kept from finishing (a reader still needs what the journal
// holds) is tried again after this long, then after twice as long each time, up to the longest
// pause, until it is done: an idle note wakes seldom while a reader holds on, and never once
// the journal is folded back.
constexpr int CheckpointRetryMs = 200;
constexpr int CheckpointRetryLongestMs = 5000;
// The most a closing connection waits for others to let it fold the whole journal back.
constexpr int ClosingCheckpointMs = 250;

} // namespace

FoldBack::DraftWrite::DraftWrite(FoldBack &foldBack)
    : m_flag(foldBack.m_writingDraft)
    , m_was(m_flag)
{
    m_flag = true;
}

FoldBack::DraftWrite::~DraftWrite()
{
    m_flag = m_was;
}

FoldBack::FoldBack(Sqlite::Connection &db, const StoreHealth &health)
    : m_db(db)
    , m_health(health)
    , m_firstPauseMs(CheckpointRetryMs)
    , m_longestPauseMs(CheckpointRetryLongestMs)
    , m_retryMs(CheckpointRetryMs)
{
}

FoldBack::~FoldBack() = default;

void FoldBack::attach()
{
    // A commit never stops to fold the journal back into the store; the event loop does it right
    // after. A backup or a sync that copies the store alone, or a journal damaged later, must not
    // lose what was saved, so every saving unit reaches the store file within moments.
    sqlite3_wal_autocheckpoint(m_db.handle(), 0);
    sqlite3_wal_hook(
        m_db.handle(),
        [](void *self, sqlite3 *, const char *, int) {
            static_cast<FoldBack *>(self)->committed();
            return SQLITE_OK;
        },
        this);
}

void FoldBack::opened()
{
    m_retryMs = m_firstPauseMs;
    schedule();
}

void FoldBack::beforeStep(Sqlite::Access access)
{
    if (access == Sqlite::Access::Write && !m_writingDraft)
        m_wanted = true;
}

void FoldBack::committed()
{
    // A draft, written each time typing pauses, waits in the journal for the next saving unit
    // or the note's close: folding the journal back after each would cost the typist a sync of
    // the store file at every pause.
    if (m_wanted) {
        m_wanted = false;
        m_retryMs = m_firstPauseMs;
        schedule();
    }
}

void FoldBack::hold()
{
    m_held = true;
}

void FoldBack::release()
{
    m_held = false;
    if (m_due)
        schedule();
}

void FoldBack::setCheckPending(bool pending)
{
    m_checkPending = pending;
    if (!pending && m_due)
        schedule();
}

void FoldBack::setPauses(int firstMs, int longestMs)
{
    m_firstPauseMs = firstMs;
    m_longestPauseMs = longestMs;
    m_retryMs = firstMs;
}

void FoldBack::schedule(int delayMs)
{
    m_due = true;
    if (m_held || !m_db.isOpen() || m_scheduled)
        return;
    if (!m_timerContext)
        m_timerContext = std::make_unique<QObject>();
    m_scheduled = true;
    QTimer::singleShot(delayMs, m_timerContext.get(), [this] {
        m_scheduled = false;
        tryNow();
    });
}

void FoldBack::tryNow()
{
    // A damaged file is kept as it is, for the rescue to set aside.
    if (!m_due || !m_db.isOpen() || m_held || m_health.isDamaged() || m_checkPending)
        return;
    if (m_db.inUnit()) {
        schedule(m_firstPauseMs);
        return;
    }
    m_due = false;
    ++m_tried;
    // Passive: it copies what no reader still needs and never waits for other notes. What a
    // reader still needed is tried again, less often the longer the reader holds on.
    if (foldBack(SQLITE_CHECKPOINT_PASSIVE)) {
        m_retryMs = m_firstPauseMs;
    } else if (m_blocked) {
        const int pause = m_retryMs;
        m_retryMs = qMin(pause * 2, m_longestPauseMs);
        schedule(pause);
    }
}

bool FoldBack::foldBack(int mode)
{
    int frames = 0;
    int copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(m_db.handle(), nullptr, mode, &frames, &copied);
    m_blocked = Sqlite::isBusy(rc) || (rc == SQLITE_OK && copied < frames);
    return rc == SQLITE_OK && copied == frames;
}

bool FoldBack::foldBackOnClose(int busyTimeoutMs)
{
    // A file that may turn out damaged is not written to, and not waited for either.
    m_blocked = false;
    if (!m_db.isOpen() || m_health.isDamaged() || m_db.inUnit() || m_checkPending)
        return false;
    // SQLite folds the journal back on close only when no other note has the store open.
    // Waits a moment for a note that is reading or writing, then folds what it can.
    m_db.setBusyTimeout(qMin(busyTimeoutMs, ClosingCheckpointMs));
    const bool done = foldBack(SQLITE_CHECKPOINT_FULL);
    m_db.setBusyTimeout(busyTimeoutMs);
    return done;
}

void FoldBack::closing(int busyTimeoutMs)
{
    if (m_db.isOpen() && m_health.isDamaged()) {
        // Folding the journal into a damaged file, or into one already set aside, would change
        // what is kept of it.
        m_db.leaveJournalOnClose();
    } else if (m_db.isOpen() && !m_foldedBack) {
        foldBackOnClose(busyTimeoutMs);
    }
    m_foldedBack = false;
    m_blocked = false;
    m_due = false;
    m_wanted = false;
}

void FoldBack::foldBackWaiting(
    int waitMs, const std::function<void()> &beforeWaiting, int busyTimeoutMs)
{
    bool done = foldBackOnClose(busyTimeoutMs);
    if (!done && m_blocked) {
        // Another program reads the store and still needs what the journal holds. The process
        // stays for it a while, without anything of it showing, then leaves the rest to the next
        // connection to open the store.
        if (beforeWaiting)
            beforeWaiting();
        QElapsedTimer waited;
        waited.start();
        int pause = m_firstPauseMs;
        while (!done && m_blocked && waited.elapsed() < waitMs) {
            std::this_thread::sleep_for(
                std::chrono::milliseconds(qMin<qint64>(pause, waitMs - waited.elapsed())));
            pause = qMin(pause * 2, m_longestPauseMs);
            done = foldBack(SQLITE_CHECKPOINT_PASSIVE);
        }
        if (!done)
            qCWarning(lcStore,
                "another program still reads the notes store: what the journal holds reaches "
                "the store file when a note next opens it");
    }
    m_foldedBack = true;
}
