// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignFont.h"

#include "savednotes/SettingsKeys.h"

#include <QApplication>
#include <QFontDatabase>

namespace DesignFont {

namespace {

namespace K = SettingsKeys;

// The design's face is the text's default face too.
QString designFamily()
{
    return QString::fromLatin1(K::setting(K::Font).text);
}

} // namespace

QFont window()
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

} // namespace DesignFont
