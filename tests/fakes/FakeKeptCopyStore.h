// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeValueStore.h"

#include "savednotes/KeptCopyStore.h"

#include <QMap>

// Delete All's safety copies in memory, on top of a fake of the store's values (Store).
template <typename Store> class FakeKeptCopies : public Store
{
public:
    bool runUnit(const std::function<bool()> &work,
        ValueStore::Durability durability = ValueStore::Durability::Synced) override
    {
        return rollingBack(deletedLists, [&] { return Store::runUnit(work, durability); });
    }
    qint64 keepDeletedList(const QStringList &records) override
    {
        if (this->refuseWrite())
            return 0;
        if (failCopies) {
            this->error = QStringLiteral("disk full");
            return 0;
        }
        const qint64 id = deletedLists.isEmpty() ? 1 : deletedLists.lastKey() + 1;
        deletedLists.insert(id, records);
        return id;
    }
    QStringList deletedList(qint64 id) override { return deletedLists.value(id); }
    bool dropDeletedList(qint64 id) override
    {
        if (this->refuseWrite())
            return false;
        deletedLists.remove(id);
        return true;
    }

    QMap<qint64, QStringList> deletedLists;
    // Only the safety copy of a deleted list fails.
    bool failCopies = false;
};

using FakeKeptCopyStore = FakeKeptCopies<FakeValues<KeptCopyStore>>;
