// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Sqlite.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <utility>

// Sets a damaged store aside and builds a new one in its place from what can still be read of
// it. The damaged file is kept beside the store under a dated name, with its journal, exactly as
// it was: nothing here writes to it. One note at a time rescues a store; a note that waited for
// another's rescue finds the new store in place and leaves it be.
//
// A rescue cut off at any step (the process killed) is done again by the next: until the new
// store takes the damaged one's place, the damaged copy is a second name of the store's own file,
// which tells the next note that opens the store (see DamagedCopy), and the next rescue reads from
// that copy and its journal again, removes what the cut-off one left behind and never keeps the
// same file twice. Once the new store is in place nothing of the rescue is left. No name beside
// the store is followed when it is a link.
class StoreReplacement
{
public:
    // path: the store; damaged: the file found damaged (device and inode), as opened.
    StoreReplacement(const QString &path, std::pair<quint64, quint64> damaged);
    // Lets other notes go on; an unfinished new store and the scratch copy are removed.
    ~StoreReplacement();
    StoreReplacement(const StoreReplacement &) = delete;
    StoreReplacement &operator=(const StoreReplacement &) = delete;

    // Waits for any other note's rescue to end. False when the store in place is no longer the
    // damaged one (another note rescued it, or it is gone); then there is nothing to do.
    bool begin();
    // Keeps the damaged file aside and copies what can be read of it into a new store. create
    // makes the new, empty store at the path it is given, as the program makes its store.
    bool salvage(const QDateTime &now, const std::function<bool(const QString &)> &create);
    // The new store, for putting in order before it takes the damaged one's place.
    QString newStore() const { return m_newStore; }
    // Puts the new store in the damaged one's place.
    bool finish();

    QString damagedCopy() const { return m_damagedCopy; }
    // Rows read back from the damaged store, in every table.
    int rowsSalvaged() const { return m_rows; }
    QString error() const { return m_error; }

    // Copies every row left on the source's sound pages into dest, through plinnet-recover
    // (HelperSalvage), or where that helper is missing or fails, every row the source's tables
    // still reach, skipping the damaged pages (TableSalvage); creates the tables that dest lacks as
    // the source had them. Returns the rows copied, or -1 when dest cannot be written.
    static int copyReadableRows(const QString &source, const QString &dest);

    // Test seam: runs at each named step of every rescue, so that a test can cut a rescue off
    // there. Not set in the program.
    using CutHook = void (*)(const char *step);
    static void setCutHook(CutHook hook);

private:
    bool failWith(const QString &what);
    bool setAside(const QDateTime &now);
    bool linkFreeName(const QDateTime &now);
    bool copyToScratch();
    void removeLeftovers() const;
    void keepWritersOut();

    QString m_path;
    std::pair<quint64, quint64> m_damaged;
    int m_lock = -1;
    Sqlite::Connection m_guard;
    QString m_damagedCopy;
    QString m_scratch;
    QString m_newStore;
    // Kept open until the guard is closed: closing the last descriptor of a file drops every lock
    // this process holds on it, the guard's included.
    int m_damagedRead = -1;
    bool m_finished = false;
    int m_rows = 0;
    QString m_error;
};
