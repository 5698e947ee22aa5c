// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// What SQLite's recovery extension reads back of a damaged store, put into a new one. The
// extension runs in plinnet-recover, a helper beside the program built with an SQLite of its own
// (the note keeps to the system's, which lacks what the extension needs). It finds every record
// left on any page, whichever page holds the damage; the rows it cannot tie to their table (their
// table's root page, or the schema, is gone) are put back by their columns here.
namespace HelperSalvage {

// Returned by copy when nothing was read back: dest is as it was.
constexpr int NotRead = -2;

// plinnet-recover, beside the program.
QString defaultHelperPath();

// Runs helper on source and copies what it read back into dest, creating the tables dest lacks
// as the source had them. Returns the rows copied, or NotRead when the helper is missing, fails
// or the result cannot be copied (nothing of it is then left in dest).
int copy(const QString &helper, const QString &source, const QString &dest);

} // namespace HelperSalvage
