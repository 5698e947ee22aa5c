// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ValueStore.h"

#include <QStringList>

// What Delete All (SavedNotesList::deleteAll and restoreDeleted) needs of the store beside the
// list: safety copies of the lists it emptied, the last few of them. Like the settings, they take
// part in the unit they are written in.
class KeptCopyStore : public virtual ValueStore
{
public:
    // Keeps the records, in their order, as the newest copy and drops all but the last few
    // copies; the new copy's id, or 0 when it could not be kept.
    virtual qint64 keepDeletedList(const QStringList &records) = 0;
    // The copy's records in their order; empty when there is no such copy.
    virtual QStringList deletedList(qint64 id) = 0;
    // Drops the copy; having none is no failure.
    virtual bool dropDeletedList(qint64 id) = 0;
};
