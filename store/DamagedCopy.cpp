// SPDX-License-Identifier: GPL-3.0-or-later
#include "DamagedCopy.h"

#include "StoreFiles.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace DamagedCopy {

// Finds a store's kept copy by file identity: names are listed by prefix, then each candidate's
// device and inode are compared with the store's. A folder that cannot be opened gives an empty
// list, which ends as no copy found.
QStringList namesStartingWith(const QString &folder, const QString &prefix)
{
    QStringList names;
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return names;
    while (const dirent *entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name.startsWith(prefix))
            names << name;
    }
    ::closedir(dir);
    return names;
}

QString keptCopyOf(const QString &path, std::pair<quint64, quint64> file)
{
    const QFileInfo store(path);
    const QString folder = store.absolutePath();
    for (const QString &name : namesStartingWith(folder, store.fileName() + QLatin1String(Infix))) {
        // Journal files beside a copy can share its prefix, so their suffixes rule them out.
        if (std::any_of(std::begin(StoreFiles::Journal), std::end(StoreFiles::Journal),
                [&](const char *suffix) { return name.endsWith(QLatin1String(suffix)); }))
            continue;
        const QString copy = folder + QLatin1Char('/') + name;
        struct stat st
        {
        };
        // lstat() does not follow links, so a symbolic link to the store is no match, while a
        // second hard link is.
        if (::lstat(QFile::encodeName(copy).constData(), &st) == 0 && S_ISREG(st.st_mode)
            && std::pair<quint64, quint64>(st.st_dev, st.st_ino) == file)
            return copy;
    }
    return QString();
}

} // namespace DamagedCopy
