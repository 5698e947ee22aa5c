// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/ValueStore.h"
#include "savednotes/SettingsKeys.h"

#include <QStringList>

// Puts a saved-notes list of these records, in order, into a store (the fake or a real one),
// in one unit, as the count and the records 1 to N.
inline bool seedList(ValueStore &store, const QStringList &records)
{
    namespace K = SettingsKeys;
    return store.runUnit([&] {
        if (!K::write(store, K::Notes, int(records.size())))
            return false;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!K::writeRecord(store, qint16(i + 1), records.at(i)))
                return false;
        }
        return true;
    });
}

// The saved-notes list as the count says it stands: records 1 to the count, in order.
inline QStringList listedRecords(ValueStore &store)
{
    namespace K = SettingsKeys;
    QStringList records;
    const qint16 count = K::readInt16(store, K::Notes);
    for (qint16 i = 1; i <= count; ++i)
        records << K::readRecord(store, i).toString();
    return records;
}
