// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "store/DamagedStoreRescue.h"

class NoteHost;
class QWidget;
class SqliteStateStore;
class DamageWatch;

// What a note does with a damaged store: sets it aside, brings back what it can into a new
// store with the saved-notes list in order, and tells the user once, after its window is up.
namespace DamagedStore {

// Rescues the store, found damaged.
DamagedStoreRescue::Outcome rescue(SqliteStateStore &store);
// Tells the user where the damaged copy is and how many saved notes came back.
void tell(NoteHost &host, QWidget *window, const DamagedStoreRescue::Outcome &rescue);
// Once the window is up: checks the store in full now and then, and rescues it when the check
// finds it damaged.
void watch(DamageWatch &check, SqliteStateStore &store, NoteHost &host, QWidget *window);

} // namespace DamagedStore
