// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <utility>

namespace Sqlite {
class Connection;
}
class StoreHealth;

// Where the notes store is and how its one connection is opened on it: the folder made private
// to the user, a link as the store's name resolved once, and no link followed beside it. The
// store's journal, and everything the program keeps beside its store, live in the folder of the
// file the name resolved to.
class StorePaths
{
public:
    StorePaths(Sqlite::Connection &db, StoreHealth &health);

    // $XDG_DATA_HOME/Ventrask/notes.sqlite
    static QString defaultPath();
    // path itself, or, when that name is a link (a store kept in a sync folder), the file it
    // leads to.
    static QString resolvePath(const QString &path);

    // Makes the folder of path (private to the user) and resolves path, for open() and for every
    // open again after it.
    bool findStore(const QString &path);
    QString storeFile() const { return m_storeFile; }

    // Opening the connection on exactly this name, in a folder that exists, in three steps. First
    // the file: made if need be, private to the user, and no link, nor is its journal; a store
    // that a rescue set aside and did not put a new store in place of is reported damaged, to be
    // rescued again. Then the connection, and its settings: the journal in write-ahead mode, kept
    // between runs.
    bool checkFile(const QString &path);
    bool connect(const QString &path);
    bool configure(int busyTimeoutMs);
    // The name the store was last opened by, and its file (device and inode).
    QString path() const { return m_path; }
    std::pair<quint64, quint64> fileId() const { return m_fileId; }
    // Another note put a new store in place of the file this connection has open.
    bool wasReplaced() const;

private:
    // Returns how many names the file has.
    int rememberFile(int fd);

    Sqlite::Connection &m_db;
    StoreHealth &m_health;
    QString m_path;
    // The store's file as findStore() resolved it.
    QString m_storeFile;
    std::pair<quint64, quint64> m_fileId;
};
