// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/ValueStore.h"

#include <QHash>
#include <QStringList>

// The store's values in memory: state settings and records, with units that roll back, and
// switches that make writes fail or the store busy. Store is the interface faked; the fakes of
// the other roles (FakeDrafts, FakeLoginMarks, FakeKeptCopies) go on top, each rolling its own
// records back when a unit fails.
template <typename Store> class FakeValues : public Store
{
public:
    QVariant readValue(const SettingsKey &key, const QVariant &defaultValue = QVariant()) override
    {
        reads << key.storedKey();
        return values.value(address(key), defaultValue);
    }
    bool writeValue(const SettingsKey &key, const QVariant &value) override
    {
        if (refuseWrite())
            return false;
        writes << key.storedKey();
        values.insert(address(key), value);
        return true;
    }
    bool runUnit(const std::function<bool()> &work,
        ValueStore::Durability = ValueStore::Durability::Synced) override
    {
        if (busy) {
            error = QStringLiteral("the notes store is busy");
            ++busyUnits;
            return false;
        }
        const auto saved = values;
        if (failWrites)
            error = QStringLiteral("disk full");
        if (failWrites || !work()) {
            values = saved;
            return false;
        }
        return true;
    }
    bool runReadUnit(const std::function<bool()> &work) override { return work(); }
    QString lastError() const override { return error; }
    bool storeBusy() const override { return busy; }
    bool isDamaged() const override { return damaged; }

    // Seeding and inspecting, by key as the store names it ("Color", "1", ...).
    void set(const SettingsKey &key, const QVariant &value) { values.insert(address(key), value); }
    QVariant get(const SettingsKey &key) const { return values.value(address(key)); }

    QHash<QString, QVariant> values;
    QStringList reads;
    QStringList writes;
    bool failWrites = false;
    // Another program holds the store: every unit fails as busy until this is cleared.
    bool busy = false;
    int busyUnits = 0;
    // SQLite found the store damaged; set with failWrites, which makes the units fail.
    bool damaged = false;
    QString error;

protected:
    // Every role's writes fail alike while failWrites is set.
    bool refuseWrite()
    {
        if (failWrites)
            error = QStringLiteral("disk full");
        return failWrites;
    }

private:
    static QString address(const SettingsKey &key)
    {
        return (key.isNumber() ? QStringLiteral("#") : QString()) + key.storedKey();
    }
};

using FakeValueStore = FakeValues<ValueStore>;

// Runs a unit of the fake below a role's own, and puts the role's records back as they were
// when that unit fails.
template <typename Records, typename Unit> bool rollingBack(Records &records, Unit unit)
{
    const Records saved = records;
    if (unit())
        return true;
    records = saved;
    return false;
}
