// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace Sqlite {
class Connection;
}

// The rows of a damaged store that its tables' own b-trees still reach, read without the recovery
// helper: what a rescue reads back when plinnet-recover (HelperSalvage) is missing or fails.
namespace TableSalvage {

// Copies every row that the source's tables still reach into dest, skipping the damaged pages;
// creates the tables that dest lacks as the source had them. Returns the rows copied, or -1 when
// dest cannot be written.
int copy(const QString &source, const QString &dest);

// Makes a table in db as a damaged store's schema defined it: text from that file, never run as
// it stands (ForeignSchema).
bool createAsDefined(const Sqlite::Connection &db, const QString &definition);

} // namespace TableSalvage
