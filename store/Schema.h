// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>

// Every statement that shapes the notes store, in one place: the tables, their columns as every
// statement that writes or reads back a whole row names them, and the steps that bring a store
// made by an earlier version up to this one. The store keeps its version in PRAGMA user_version,
// and nothing else tells it: 0 for every store made before the version was kept.
namespace Schema {

// The version this program makes and upgrades to.
inline constexpr int Version = 1;

namespace detail {

// The texts one after the other, as one text made when the program is built.
template <std::size_t... N> constexpr auto join(const char (&...parts)[N])
{
    std::array<char, (N + ...) - sizeof...(N) + 1> text {};
    std::size_t at = 0;
    ((std::copy_n(parts, N - 1, text.begin() + at), at += N - 1), ...);
    return text;
}

} // namespace detail

// The columns of each table, in the order of its definition below.
inline constexpr char SettingsColumns[] = "app, section, key, value";
inline constexpr char DraftsColumns[] = "pid, started, boot, record";
inline constexpr char DeletedListsColumns[] = "list, deleted, number, record";
// The columns of login_notes as every version has them; later ones came with the marks of open
// notes (LoginNotesOwnerColumns).
inline constexpr char LoginNotesFirstColumns[] = "id, number, record";
inline constexpr char SyncSeenColumns[] = "name, size, modified, inode, changed, hash, note";

// The statements that write a whole row.
inline constexpr auto PutSetting
    = detail::join("INSERT OR REPLACE INTO settings(", SettingsColumns, ") VALUES(?1, ?2, ?3, ?4)");
inline constexpr auto PutDraft
    = detail::join("INSERT OR REPLACE INTO drafts(", DraftsColumns, ") VALUES(?1, ?2, ?3, ?4)");
inline constexpr auto KeepDeletedRecord = detail::join(
    "INSERT INTO deleted_lists(", DeletedListsColumns, ") VALUES(?1, unixepoch(), ?2, ?3)");
inline constexpr auto PutSeenFile = detail::join(
    "INSERT OR REPLACE INTO sync_seen(", SyncSeenColumns, ") VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)");
inline constexpr auto ReadSeenFiles
    = detail::join("SELECT ", SyncSeenColumns, " FROM sync_seen ORDER BY name");
// The login marks, of an earlier version's table and of this one's.
inline constexpr auto ReadFirstLoginMarks
    = detail::join("SELECT ", LoginNotesFirstColumns, " FROM login_notes ORDER BY id");
inline constexpr auto ReadLoginMarks = detail::join(
    "SELECT ", LoginNotesFirstColumns, ", pid, started, boot FROM login_notes ORDER BY id");

// The named settings and the saved-note records, under the program's application and section.
inline constexpr char Settings[] = "CREATE TABLE IF NOT EXISTS settings(app TEXT, section TEXT,"
                                   " key TEXT, value, PRIMARY KEY(app, section, key))";
// One draft per open note that holds text.
inline constexpr char Drafts[] = "CREATE TABLE IF NOT EXISTS drafts(pid INTEGER, started INTEGER,"
                                 " boot TEXT, record TEXT, PRIMARY KEY(pid, started, boot))";
// The last few lists that Delete All emptied. Made by the first Delete All, not by every start:
// most stores never need it, and a start that skips the statement is that much quicker.
inline constexpr char DeletedLists[]
    = "CREATE TABLE IF NOT EXISTS deleted_lists(list INTEGER, deleted INTEGER, number INTEGER,"
      " record TEXT, PRIMARY KEY(list, number))";
// The notes to open again at the next login. Made with the first mark, as most stores never hold
// one.
inline constexpr char LoginNotes[]
    = "CREATE TABLE IF NOT EXISTS login_notes(id INTEGER PRIMARY KEY AUTOINCREMENT,"
      " number INTEGER, record TEXT, pid INTEGER, started INTEGER, boot TEXT)";
// login_notes tables of earlier versions mark saved notes only; the columns that name an open
// note come with the first such mark, or with the upgrade.
inline constexpr const char *LoginNotesOwnerColumns[] = {
    "ALTER TABLE login_notes ADD COLUMN pid INTEGER",
    "ALTER TABLE login_notes ADD COLUMN started INTEGER",
    "ALTER TABLE login_notes ADD COLUMN boot TEXT",
};

// The sync folder's files as this machine last saw or wrote them, and the hash of the note each
// stood for. Made by the first sync step, as most stores never have a sync folder. A table
// without the inode and status-change columns, made by a build of the same day, is made anew
// (SyncSeenTable): a bookkeeping missing only takes the folder as new.
inline constexpr char SyncSeen[]
    = "CREATE TABLE IF NOT EXISTS sync_seen(name TEXT PRIMARY KEY, size INTEGER,"
      " modified INTEGER, inode INTEGER, changed INTEGER, hash TEXT, note TEXT)";

// The tables every store has from its first open.
inline constexpr const char *EveryStore[] = { Settings, Drafts };

} // namespace Schema
