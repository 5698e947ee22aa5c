// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A table's or an index's definition read from a damaged store, made in another database. Such
// text is not the program's: whoever could write the store could have put anything there, and
// SQLite would run every statement of it (attach and write any file, vacuum into one). So the
// text is prepared alone, and must be one statement that makes a table or an index in the main
// database and nothing else, run under an authorizer and SQLite's defensive mode.
//
// Plain C++ over SQLite's C interface: plinnet-recover, which has an SQLite of its own, uses it as
// well as the store.
#include <sqlite3.h>

#include <cstring>

namespace ForeignSchema {

namespace detail {

inline bool isMain(const char *database)
{
    return database && std::strcmp(database, "main") == 0;
}

// What making a table or an index asks of the authorizer; everything else is refused.
inline int allowCreateOnly(
    void *, int action, const char *arg1, const char *, const char *database, const char *)
{
    switch (action) {
    case SQLITE_CREATE_TABLE:
    case SQLITE_CREATE_INDEX:
        // SQLite itself refuses the names it keeps for its own tables, defensive as it is here.
        return isMain(database) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_INSERT:
    case SQLITE_UPDATE:
        // The new entry in the schema table.
        return isMain(database) && arg1 && std::strcmp(arg1, "sqlite_master") == 0 ? SQLITE_OK
                                                                                   : SQLITE_DENY;
    case SQLITE_READ:
    case SQLITE_REINDEX:
        // An index is filled from its table's columns.
        return isMain(database) ? SQLITE_OK : SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

} // namespace detail

// Makes what sql defines in db's main database. SQLITE_OK when it was made; SQLITE_AUTH when the
// text is refused (more than one statement, or a statement that does anything but make a table or
// an index there); SQLite's own code when making it failed. db is left as it was found: no
// authorizer (none is ever set on a store's connection) and its defensive mode as before.
inline int create(sqlite3 *db, const char *sql)
{
    int wasDefensive = 0;
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, -1, &wasDefensive);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_set_authorizer(db, detail::allowCreateOnly, nullptr);

    sqlite3_stmt *stmt = nullptr;
    const char *tail = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, &tail);
    if (rc == SQLITE_OK && !stmt)
        rc = SQLITE_AUTH; // nothing but blanks and comments
    if (rc == SQLITE_OK && tail && *tail) {
        // Anything after the statement but blanks and comments is a second statement.
        sqlite3_stmt *next = nullptr;
        if (sqlite3_prepare_v2(db, tail, -1, &next, nullptr) != SQLITE_OK || next)
            rc = SQLITE_AUTH;
        sqlite3_finalize(next);
    }
    if (rc == SQLITE_OK) {
        rc = sqlite3_step(stmt);
        rc = rc == SQLITE_DONE ? SQLITE_OK : sqlite3_errcode(db);
    }
    sqlite3_finalize(stmt);

    sqlite3_set_authorizer(db, nullptr, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, wasDefensive, nullptr);
    return rc;
}

} // namespace ForeignSchema
