// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class NoteStore;
class SqliteStateStore;

// A damaged store (one that SQLite finds to be no database, or corrupt) set right: the whole
// rescue, as a note does it once DamageWatch (or an open) has found the damage. Its steps:
// StoreReplacement sets the damaged file aside under the name DamagedCopy gives it and puts a new
// store in its place; what can be read of the damaged file is copied into the new one by
// plinnet-recover (HelperSalvage), or without it by the tables' own reach (TableSalvage).
namespace DamagedStoreRescue {

struct Outcome
{
    bool rescued = false; // this note set the store aside and made a new one
    bool open = false; // the store is open again, the new one or another note's
    QString damagedCopy;
    int notes = 0; // what mend returned: the saved notes back in the list
    QString error; // why the rescue failed
    QString message; // why the store is not open again, for the user
};

// Sets the damaged store aside under a dated name beside it, copies what can be read of it into
// a new store, lets mend put that in order before any other note can see it (it returns the
// saved notes it kept, or -1 when it could not), and opens the new store (openAgain()).
Outcome rescue(SqliteStateStore &store, const std::function<int(NoteStore &)> &mend);

} // namespace DamagedStoreRescue
