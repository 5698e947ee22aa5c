// SPDX-License-Identifier: GPL-3.0-or-later
#include "DamagedStore.h"

#include "note/NoteHost.h"
#include "savednotes/SavedNotesList.h"
#include "store/DamageWatch.h"
#include "store/SqliteStateStore.h"

#include <QObject>
#include <QTimer>
#include <QWidget>

namespace DamagedStore {

DamagedStoreRescue::Outcome rescue(SqliteStateStore &store)
{
    // The callback is handed the new store, not the damaged one, so the list is mended where the
    // notes came back.
    return DamagedStoreRescue::rescue(
        store, [](NoteStore &fresh) { return SavedNotesList::mendAfterRescue(fresh); });
}

// Meant for an outcome with rescued set, as the words state that a damaged copy was kept.
void tell(NoteHost &host, QWidget *window, const DamagedStoreRescue::Outcome &rescue)
{
    const QString back = rescue.notes == 0
        ? QObject::tr("No saved note could be read back from it.")
        : rescue.notes == 1
        ? QObject::tr("1 saved note came back into a new store.")
        : QObject::tr("%n saved notes came back into a new store.", nullptr, rescue.notes);
    // Path and sentence go into one arg() call, so a "%2" in the path is not filled in.
    host.information(window, NoteHost::messageTitle(),
        QObject::tr("The notes store was damaged. It is kept, unchanged, as\n\n%1\n\n%2")
            .arg(rescue.damagedCopy, back));
}

void watch(DamageWatch &check, SqliteStateStore &store, NoteHost &host, QWidget *window)
{
    // The callback runs later and holds references to store and host and the bare window pointer,
    // so all three must outlive the check.
    check.start([&store, &host, window] {
        const DamagedStoreRescue::Outcome r = rescue(store);
        if (r.rescued)
            tell(host, window, r);
        // Tested apart from rescued, so the user can get both messages, one after the other.
        if (!r.open)
            host.warning(window, NoteHost::messageTitle(),
                QObject::tr("The notes store is damaged and could not be set right: %1\n\n"
                            "This note stays open so that its text is not lost.")
                    .arg(r.message));
    });
}

} // namespace DamagedStore
