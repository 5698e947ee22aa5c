// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ValueStore.h"

#include "platform/Process.h"

#include <QList>

// The note process that keeps a draft: its id, start time and boot tell a living process from a
// later one that happens to have the same id.
using DraftOwner = ProcessStamp;

// What Drafts needs of the store: one record per open note that holds text, beside the saved
// notes. Like the settings, they take part in the unit they are written in.
class DraftStore : public virtual ValueStore
{
public:
    // Keeps the owner's draft, replacing the one it had.
    virtual bool putDraft(const DraftOwner &owner, const QString &record) = 0;
    // The owner's draft, or an invalid value when it has none.
    virtual QVariant readDraft(const DraftOwner &owner) = 0;
    // Removes the owner's draft; having none is no failure.
    virtual bool removeDraft(const DraftOwner &owner) = 0;
    // Every owner that has a draft.
    virtual QList<DraftOwner> draftOwners() = 0;
};
