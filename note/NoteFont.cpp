#include "NoteFont.h"

#include "note/NoteLog.h"
#include "note/Palette.h"
#include "savednotes/SettingValue.h"
#include "savednotes/SettingsKeys.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdint>

namespace NoteFont {

namespace {

namespace K = SettingsKeys;

// The design's face is the text's default face too.
QString designFamily()
{
    return QString::fromLatin1(K::setting(K::Font).text);
}

void ignored(K::Id key, const QVariant &value)
{
    qCWarning(lcNote, "ignoring the %s value \"%s\", using its default", K::setting(key).name,
        qPrintable(value.toString()));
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
    // the desktop's own face is a good one.
    if (family == designFamily() && !QFontDatabase::hasFamily(family))
        return QApplication::font().family();
    return family;
}

TextLook textLook(SettingsService &settings, QFont font)
{
    font.setFamily(shownFamily(K::read(settings, K::Font).toString()));

    const QVariant bold = K::read(settings, K::FontBold);
    if (const auto b = SettingValue::toBool(bold))
        font.setBold(*b);
    else
        ignored(K::FontBold, bold);

    const QVariant italic = K::read(settings, K::FontItalic);
    if (const auto i = SettingValue::toBool(italic))
        font.setItalic(*i);
    else
        ignored(K::FontItalic, italic);

    const QVariant size = K::read(settings, K::FontSize);
    const auto points = SettingValue::toSingle(size);
    if (!points || *points <= 0)
        ignored(K::FontSize, size);
    font.setPointSizeF(points && *points > 0 ? *points : K::defaultValue(K::FontSize).toFloat());

    const QVariant fore = K::read(settings, K::ForeColor);
    std::uint32_t color = 0;
    if (const auto c = SettingValue::toInteger(fore))
        color = std::uint32_t(*c) & 0xFFFFFF;
    else
        ignored(K::ForeColor, fore);
    return { font, Palette::toColor(color) };
}

} // namespace NoteFont
