// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFont.h"

#include "dialogs/DesignFont.h"
#include "note/Palette.h"
#include "savednotes/Preferences.h"

namespace NoteFont {

// Works on its own copy of the font: family, bold, italic and size are overwritten, while anything
// else the caller set, such as underline, carries through.
TextLook textLook(SettingsService &settings, QFont font)
{
    font.setFamily(DesignFont::shownFamily(Preferences::font(settings)));
    font.setBold(Preferences::fontBold(settings));
    font.setItalic(Preferences::fontItalic(settings));
    font.setPointSizeF(Preferences::fontSize(settings));
    return { font, Palette::toColor(Preferences::foreColor(settings)) };
}

} // namespace NoteFont
