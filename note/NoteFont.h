// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class SettingsService;

// The face of the note's text, which the preferences give (the window's own is DesignFont's).
namespace NoteFont {

struct TextLook
{
    QFont font;
    QColor color;
};

// The text's face, style, size and colour from the preferences, on top of base. A value that is
// no such thing is logged and its default taken.
TextLook textLook(SettingsService &settings, QFont base);

} // namespace NoteFont
