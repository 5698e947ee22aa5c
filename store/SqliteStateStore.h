// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DeletedListsTable.h"
#include "DraftsTable.h"
#include "FoldBack.h"
#include "LoginMarksTable.h"
#include "SchemaUpgrade.h"
#include "SettingsTable.h"
#include "Sqlite.h"
#include "StoreHealth.h"
#include "StorePaths.h"
#include "StoreUnits.h"
#include "SyncSeenTable.h"
#include "savednotes/NoteStore.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <utility>
#include <memory>

struct sqlite3;

// The program's own state (the colour cycle, the saved notes, the drafts, ...) in an SQLite
// store that only the user can read, its tables as Schema.h makes them. One connection per
// process; units keep other notes out while they run. The store is made of parts over that one
// connection (Sqlite.h), each of which this forwards to: the file and its paths (StorePaths), the
// units (StoreUnits) and the fold-back of the journal (FoldBack), the schema's version
// (SchemaUpgrade), one class per table, and the damage found in it (StoreHealth).
class SqliteStateStore : public NoteStore
{
public:
    // How long a connection of its own (the full check, a rescue's guard) waits for the notes'
    // units to let go of the store.
    static constexpr int SideConnectionBusyMs = StoreHealth::SideConnectionBusyMs;

    SqliteStateStore();
    ~SqliteStateStore() override;
    SqliteStateStore(const SqliteStateStore &) = delete;
    SqliteStateStore &operator=(const SqliteStateStore &) = delete;

    // $XDG_DATA_HOME/Ventrask/notes.sqlite
    static QString defaultPath();

    // Where the store named path is: path itself, or, when that name is a link (a store kept in
    // a sync folder), the file it leads to. The store's journal, and everything the program keeps
    // beside its store, live in that file's folder.
    static QString resolvePath(const QString &path);

    // Makes the folder of path (private to the user), resolves path and opens (and if need be
    // creates) the store there. On failure, lastError() says why.
    bool open(const QString &path = defaultPath());
    // Opens again the store that open() found, by the name it resolved then: the note keeps to
    // that file and its folder, where a rescue also puts the new store.
    bool openAgain();
    // Opens (and if need be creates) the store at exactly this name, in a folder that exists. No
    // name is followed: the store's name, its journal's and the shared memory's must not be links.
    // A store that a rescue set aside and did not put a new store in place of is not opened: it
    // is reported damaged, for the rescue to be done again.
    bool openFile(const QString &file);
    // Closes the store, folding its journal back into the file as far as other connections let
    // it within a moment; what a reader still needs is left to the next connection that opens
    // the store, which folds it back.
    void close();
    // The same at the end of a process: while another program's reader keeps the journal from
    // being folded back whole, beforeWaiting runs once and the process waits, trying again with
    // growing pauses, for up to waitMs, before it closes all the same.
    void closeWaitingForFoldBack(int waitMs, const std::function<void()> &beforeWaiting);
    // Closes the store without folding its journal into the file: both stay as they are, to be
    // set aside.
    void closeAsIs();
    bool isOpen() const { return m_db.isOpen(); }

    QVariant readValue(const SettingsKey &key, const QVariant &defaultValue = QVariant()) override;
    bool writeValue(const SettingsKey &key, const QVariant &value) override;

    // True only when the work returned true, every read and write in it succeeded and the unit
    // was committed; otherwise nothing of it is in the store.
    bool runUnit(
        const std::function<bool()> &work, Durability durability = Durability::Synced) override;
    bool runReadUnit(const std::function<bool()> &work) override;

    // The drafts of open notes, in a table of their own beside the settings.
    bool putDraft(const DraftOwner &owner, const QString &record) override;
    QVariant readDraft(const DraftOwner &owner) override;
    bool removeDraft(const DraftOwner &owner) override;
    QList<DraftOwner> draftOwners() override;

    // The safety copies of emptied lists, in a table of their own beside the settings.
    qint64 keepDeletedList(const QStringList &records) override;
    QStringList deletedList(qint64 id) override;
    bool dropDeletedList(qint64 id) override;

    QString lastError() const override { return m_db.lastError(); }
    // The last unit failed only because another connection held the store.
    bool storeBusy() const override { return m_db.busy(); }

    // A damaged store: SQLite found the file to be no database, or corrupt. Set once and kept
    // until the store is opened again.
    bool isDamaged() const override { return m_health.isDamaged(); }
    QString path() const { return m_paths.path(); }
    // The file the store was opened from, as the file system names it (device and inode).
    std::pair<quint64, quint64> fileId() const { return m_paths.fileId(); }
    // Reads the whole store through a connection of its own: Damaged when SQLite finds it
    // damaged, Unknown when it cannot tell (busy, unreadable).
    using Health = StoreHealth::Health;
    static Health checkHealth(const QString &path);
    // Runs, on the thread that met it, when SQLite first reports damage after an open.
    void setDamageHandler(std::function<void()> handler)
    {
        m_health.setHandler(std::move(handler));
    }
    // The notes to open again at the next login, in a table made when the first is marked.
    bool putLoginMark(qint16 number, const QString &record) override;
    bool markOpenNote(const DraftOwner &owner) override;
    bool settleLoginMark(const DraftOwner &owner, qint16 number, const QString &record) override;
    QList<LoginMark> loginMarks() override;
    bool removeLoginMark(qint64 id) override;

    // The sync folder's files as this machine last saw them, in a table made by the first step.
    QList<SeenFile> seenFiles() override;
    bool putSeenFile(const SeenFile &file) override;
    bool removeSeenFile(const QString &name) override;
    bool clearSeenFiles() override;

    // Every unit that saves something folds the journal back into the store from the event
    // loop right after it commits (a draft waits for the next one, or for the close), and so
    // does every open, for what an earlier connection could not fold back; closing does it too.
    // What a reader of another program still needs is tried again until it is done. That waits
    // while held.
    void holdCheckpoints();
    void releaseCheckpoints();

    // A full check of the store runs and has not found it sound yet: the journal is not folded
    // into a file that may turn out damaged, since the damaged file is kept as it was.
    void setCheckPending(bool pending);

    // How long a unit waits for another connection to let go of the store before it fails as
    // busy; a note keeps it short and tries again from its event loop.
    void setBusyTimeout(int ms);
    int busyTimeout() const { return m_units.busyTimeout(); }

    using Access = Sqlite::Access;
    // Test seam: runs just before each read or write reaches SQLite, with the connection, so a
    // test can make that very step fail the way SQLite itself fails.
    void setStepHook(std::function<void(Access, sqlite3 *)> hook)
    {
        m_db.setStepHook(std::move(hook));
    }
    // Test seam: the pauses between tries of a fold-back that a reader keeps from finishing
    // (the first, and the longest it grows to); how often the event loop has tried it; and
    // whether a try is waiting.
    void setCheckpointPauses(int firstMs, int longestMs);
    int checkpointsTried() const { return m_foldBack.tried(); }
    bool checkpointWaiting() const { return m_foldBack.waiting(); }

private:
    bool reopen();

    // Declared in the order they are made: each part holds the ones before it.
    Sqlite::Connection m_db;
    StoreHealth m_health;
    StorePaths m_paths;
    FoldBack m_foldBack;
    LoginMarksTable m_loginMarks;
    SchemaUpgrade m_schema;
    StoreUnits m_units;
    SettingsTable m_settings;
    DraftsTable m_drafts;
    DeletedListsTable m_deletedLists;
    SyncSeenTable m_syncSeen;
};
