// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class SettingsService;

// The note's faces: the window's own, which the design fixes, and the text's, which the
// preferences give.
namespace NoteFont {

// The design's face at the design's size, or the desktop's face where it is not installed.
QFont windowFont();

// A family as the note shows it: the design's face, rarely installed outside Windows, gives way
// to the desktop's own; any other family is left to the font matching.
QString shownFamily(const QString &family);

struct TextLook
{
    QFont font;
    QColor color;
};

// The text's face, style, size and colour from the preferences, on top of base. A value that is
// no such thing is logged and its default taken.
TextLook textLook(SettingsService &settings, QFont base);

} // namespace NoteFont
