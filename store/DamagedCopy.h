// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <utility>

// The name a rescue keeps a damaged store under, beside it: the store's name, this infix and the
// date. The store looks for such a copy when it opens (a rescue cut off before the new store took
// the damaged one's place leaves the copy as a second name of the store's own file), so both the
// store and the rescue read it from here.
namespace DamagedCopy {

inline constexpr char Infix[] = ".damaged-";

// Every name in the folder that starts with prefix, links included.
QStringList namesStartingWith(const QString &folder, const QString &prefix);

// The name under which a rescue that was cut off kept the store's file (path, as the file
// system names it: device and inode) aside, or an empty string when no copy beside it is
// that file.
QString keptCopyOf(const QString &path, std::pair<quint64, quint64> file);

} // namespace DamagedCopy
