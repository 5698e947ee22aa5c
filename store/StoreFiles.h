// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The files SQLite keeps beside a store, said once for everything that copies, keeps aside or
// removes a store with them. Plain C++: the recovery helper, built without Qt, uses it too.
namespace StoreFiles {

// The write-ahead journal and its shared-memory index, beside every open store.
inline constexpr char Wal[] = "-wal";
inline constexpr char Shm[] = "-shm";
inline constexpr const char *Journal[] = { Wal, Shm };
// Those, and the rollback journal that a store has for a moment while it is made.
inline constexpr const char *AnyJournal[] = { Wal, Shm, "-journal" };

} // namespace StoreFiles
