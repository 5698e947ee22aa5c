// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "KeptCopyStore.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One file of the sync folder as this machine last saw or wrote it, and the note it stood for.
// Only this machine's bookkeeping: the shared folder never holds any of it.
struct SeenFile
{
    QString name; // the file's name in the folder
    qint64 size = 0;
    qint64 modified = 0; // its modification time, in nanoseconds since 1970
    // Its inode number and status-change time (nanoseconds since 1970): a file replaced by
    // another, or written over, may keep its size and time, never both of these.
    qint64 inode = 0;
    qint64 changed = 0;
    QByteArray hash; // of its bytes
    QByteArray noteHash; // of the title and text of the note it stood for

    bool operator==(const SeenFile &) const = default;
};

// What SyncFolder needs of the store beside the list: the files of the sync folder as this
// machine last saw them, in a table of their own. A file that a note's removal takes out of the
// list leaves a kept copy (KeptCopyStore), as Delete All does. They take part in the unit they
// are written in.
class SyncSeenStore : public virtual KeptCopyStore
{
public:
    // Every file seen, by name.
    virtual QList<SeenFile> seenFiles() = 0;
    // Keeps the file as seen, replacing what was kept under its name.
    virtual bool putSeenFile(const SeenFile &file) = 0;
    // Forgets the file; one that is gone already is no failure.
    virtual bool removeSeenFile(const QString &name) = 0;
    // Forgets every file: the folder is taken as new at the next step.
    virtual bool clearSeenFiles() = 0;
};
