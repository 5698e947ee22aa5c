// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFont.h"

#include "note/Palette.h"
#include "savednotes/Preferences.h"
#include "savednotes/SettingsKeys.h"

#include <QApplication>
#include <QFontDatabase>

namespace NoteFont {

namespace {

namespace K = SettingsKeys;

// The design's face is the text's default face too.
QString designFamily()
{
    return QString::fromLatin1(K::setting(K::Font).text);
}

} // namespace

QFont windowFont()
{
    QFont font(shownFamily(designFamily()));
    font.setPointSizeF(8.25);
    return font;
}

QString shownFamily(const QString &family)
{
    // Looking for a stand-in through every installed font costs each note a millisecond or two;
    // the desktop's own face is a good one. Only an installed face counts: asking the font
    // configuration about aliases as well costs as much again before the window can show.
    if (family == designFamily()
        && !QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return QApplication::font().family();
    return family;
}

TextLook textLook(SettingsService &settings, QFont font)
{
    font.setFamily(shownFamily(Preferences::font(settings)));
    font.setBold(Preferences::fontBold(settings));
    font.setItalic(Preferences::fontItalic(settings));
    font.setPointSizeF(Preferences::fontSize(settings));
    return { font, Palette::toColor(Preferences::foreColor(settings)) };
}

} // namespace NoteFont
