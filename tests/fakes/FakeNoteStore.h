// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeKeptCopyStore.h"
#include "FakeLoginMarkStore.h"
#include "FakeSyncSeenStore.h"

#include "savednotes/NoteStore.h"

// The whole note store in memory, as a note's window holds it: state settings and records,
// drafts, login marks, safety copies and the sync folder's bookkeeping, with units that roll all
// of them back.
using FakeNoteStore
    = FakeSyncSeen<FakeKeptCopies<FakeLoginMarks<FakeDrafts<FakeValues<NoteStore>>>>>;
