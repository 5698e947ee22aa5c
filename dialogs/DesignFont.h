// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

// The face the design gives the note's window and its dialogs.
namespace DesignFont {

// The design's face at the design's size, or the desktop's face where it is not installed.
QFont window();

// A family as the note shows it: the design's face, rarely installed outside Windows, gives way
// to the desktop's own; any other family is left to the font matching.
QString shownFamily(const QString &family);

} // namespace DesignFont
