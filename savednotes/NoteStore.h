// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeptCopyStore.h"
#include "LoginMarkStore.h"
#include "SyncSeenStore.h"

// The whole store as a note process holds it: its window hands it to each part, and each part
// takes only the interface it needs (ValueStore, DraftStore, LoginMarkStore, KeptCopyStore,
// SyncSeenStore).
// The store in store/ implements it.
class NoteStore : public virtual LoginMarkStore,
                  public virtual KeptCopyStore,
                  public virtual SyncSeenStore
{
};
