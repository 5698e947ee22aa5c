// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeKeptCopyStore.h"

#include "savednotes/SyncSeenStore.h"

#include <QMap>

// The sync folder's bookkeeping in memory, on top of a fake of the store (Store).
template <typename Store> class FakeSyncSeen : public Store
{
public:
    // Restores files when the unit below fails. The layers nest, so a failure at the bottom makes
    // each layer above put its own records back.
    bool runUnit(const std::function<bool()> &work,
        ValueStore::Durability durability = ValueStore::Durability::Synced) override
    {
        return rollingBack(files, [&] { return Store::runUnit(work, durability); });
    }
    // Sorted by name, as QMap keeps its keys in order.
    QList<SeenFile> seenFiles() override { return files.values(); }
    bool putSeenFile(const SeenFile &file) override
    {
        if (this->refuseWrite())
            return false;
        // The name is the key, so putting a file again replaces its entry.
        files.insert(file.name, file);
        return true;
    }
    bool removeSeenFile(const QString &name) override
    {
        if (this->refuseWrite())
            return false;
        // A name that was never seen also counts as removed.
        files.remove(name);
        return true;
    }
    bool clearSeenFiles() override
    {
        if (this->refuseWrite())
            return false;
        files.clear();
        return true;
    }

    QMap<QString, SeenFile> files;
};

using FakeSyncSeenStore = FakeSyncSeen<FakeKeptCopies<FakeValues<SyncSeenStore>>>;
