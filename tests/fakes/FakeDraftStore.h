// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeValueStore.h"

#include "savednotes/DraftStore.h"

#include <utility>

// The drafts in memory, on top of a fake of the store's values (Store).
template <typename Store> class FakeDrafts : public Store
{
public:
    // Copies the drafts before the unit and puts them back if it fails. draftWrites is not rolled
    // back, so it also shows writes of a failed unit.
    bool runUnit(const std::function<bool()> &work,
        ValueStore::Durability durability = ValueStore::Durability::Synced) override
    {
        return rollingBack(drafts, [&] { return Store::runUnit(work, durability); });
    }
    bool putDraft(const DraftOwner &owner, const QString &record) override
    {
        if (this->refuseWrite())
            return false;
        // Logged after the refusal check, so refused writes do not appear. A second draft for the
        // same owner replaces the first, but both stay in draftWrites.
        draftWrites << record;
        drafts.insert(draftKey(owner), { owner, record });
        return true;
    }
    QVariant readDraft(const DraftOwner &owner) override
    {
        const auto it = drafts.constFind(draftKey(owner));
        // An invalid QVariant means no draft, which differs from a draft with an empty record.
        return it == drafts.cend() ? QVariant() : QVariant(it->second);
    }
    bool removeDraft(const DraftOwner &owner) override
    {
        if (this->refuseWrite())
            return false;
        // Removing a draft that does not exist still succeeds.
        drafts.remove(draftKey(owner));
        return true;
    }
    QList<DraftOwner> draftOwners() override
    {
        // The order is that of a QHash, so tests must not rely on it.
        QList<DraftOwner> owners;
        for (const auto &d : std::as_const(drafts))
            owners << d.first;
        return owners;
    }

    QHash<QString, std::pair<DraftOwner, QString>> drafts;
    // Every draft record written, in order.
    QStringList draftWrites;

    // Pid 40, started 7 and boot 3 give "40/7/3".
    static QString draftKey(const DraftOwner &owner)
    {
        return QStringLiteral("%1/%2/%3").arg(owner.pid).arg(owner.started).arg(owner.boot);
    }
};

using FakeDraftStore = FakeDrafts<FakeValues<DraftStore>>;
