// SPDX-License-Identifier: GPL-3.0-or-later
#include "DamagedStoreRescue.h"

#include "SqliteStateStore.h"
#include "StoreLog.h"
#include "StoreReplacement.h"

#include <QDateTime>

namespace DamagedStoreRescue {

Outcome rescue(SqliteStateStore &store, const std::function<int(NoteStore &)> &mend)
{
    Outcome r;
    const QString path = store.path();
    StoreReplacement rescue(path, store.fileId());
    // Damage that only the full check finds leaves the store unmarked; closing it as usual would
    // fold the journal into the file about to be kept as it is.
    store.closeAsIs();
    if (rescue.begin()) {
        const bool salvaged
            = rescue.salvage(QDateTime::currentDateTime(), [](const QString &newStore) {
                  SqliteStateStore fresh;
                  return fresh.openFile(newStore);
              });
        r.damagedCopy = rescue.damagedCopy();
        // The new store is put in order while only this note knows of it.
        if (salvaged && store.openFile(rescue.newStore())) {
            r.notes = mend(store);
            store.close();
        }
        if (!salvaged || r.notes < 0 || !rescue.finish()) {
            r.error = rescue.error().isEmpty() ? store.lastError() : rescue.error();
            r.notes = 0;
            r.message = QStringLiteral("the notes store %1 is damaged, and a new one could "
                                       "not be made (%2)")
                            .arg(path, r.error);
            return r;
        }
        r.rescued = true;
        qCWarning(lcStore,
            "the notes store was damaged; it is kept as %s, and %d rows were read back from it",
            qPrintable(r.damagedCopy), rescue.rowsSalvaged());
    } else if (!rescue.error().isEmpty()) {
        r.message = rescue.error();
        return r;
    }
    r.open = store.openAgain();
    if (!r.open)
        r.message = store.lastError();
    return r;
}

} // namespace DamagedStoreRescue
