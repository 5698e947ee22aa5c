// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncFolder.h"

#include "SettingsKeys.h"

namespace SyncFolder {

namespace K = SettingsKeys;

QString folder(ValueStore &store)
{
    return K::read(store, K::SyncFolder).toString();
}

bool setFolder(SyncSeenStore &store, const QString &folder)
{
    return store.runUnit([&] {
        return store.clearSeenFiles() && K::write(store, K::SyncFolder, folder)
            && K::write(store, K::SyncLastChange, QString())
            && K::write(store, K::SyncConflicts, QString());
    });
}

QByteArray fileHash(const QByteArray &)
{
    return {};
}

QByteArray noteHash(const Note &)
{
    return {};
}

Seen seen(SyncSeenStore &store)
{
    Seen files;
    store.runReadUnit([&] {
        files = store.seenFiles();
        return true;
    });
    return files;
}

Scan scan(const QString &, const Seen &)
{
    return {};
}

Plan plan(const QList<ListedNote> &, const Scan &, const Seen &)
{
    return {};
}

Outcome apply(SyncSeenStore &, const QString &, const Scan &)
{
    return {};
}

Outcome run(SyncSeenStore &)
{
    return {};
}

Status status(SyncSeenStore &)
{
    return {};
}

} // namespace SyncFolder
