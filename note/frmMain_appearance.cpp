#include "frmMain.h"

#include "note/NoteHost.h"
#include "note/Palette.h"
#include "savednotes/SettingValue.h"
#include "savednotes/SettingsKeys.h"
#include "services/SettingsService.h"

#include <QPlainTextEdit>

#include <cstdio>

namespace {

void ignored(const char *key, const QVariant &value)
{
    std::fprintf(stderr, "plinnet: ignoring the %s value \"%s\", using its default\n", key,
                 qPrintable(value.toString()));
}

} // namespace

void frmMain::loadTextFont()
{
    namespace K = SettingsKeys;
    QFont font = txtWord->font();
    font.setFamily(designFamily(setting(K::Font, K::defaultFont()).toString()));

    const QVariant bold = setting(K::FontBold, K::defaultFontBold());
    if (const auto b = SettingValue::toBool(bold))
        font.setBold(*b);
    else
        ignored(K::FontBold, bold);

    const QVariant italic = setting(K::FontItalic, K::defaultFontItalic());
    if (const auto i = SettingValue::toBool(italic))
        font.setItalic(*i);
    else
        ignored(K::FontItalic, italic);

    const QVariant size = setting(K::FontSize, K::defaultFontSize());
    if (const auto s = SettingValue::toSingle(size); s && *s > 0)
        font.setPointSizeF(*s);
    else
        ignored(K::FontSize, size), font.setPointSizeF(8);
    txtWord->setFont(font);

    const QVariant fore = setting(K::ForeColor, K::defaultForeColor());
    std::uint32_t color = 0;
    if (const auto c = SettingValue::toInteger(fore))
        color = std::uint32_t(*c) & 0xFFFFFF;
    else
        ignored(K::ForeColor, fore);
    QPalette p = txtWord->palette();
    p.setColor(QPalette::Text, Palette::toColor(color));
    txtWord->setPalette(p);
}

void frmMain::loadHoverCursors()
{
    // The hover faces of the buttons take the hand cursor; they are built with the chrome.
}

void frmMain::loadSounds()
{
    namespace K = SettingsKeys;
    const QString dir = m_host.programDirectory();
    strOpenSound = setting(K::OpenSnd, K::defaultOpenSnd(dir)).toString();
    strCloseSound = setting(K::CloseSnd, K::defaultCloseSnd(dir)).toString();
    if (SettingValue::equalsOne(setting(K::Playsound, K::defaultPlaysound())))
        m_settings.PlayWave(strOpenSound);
}

void frmMain::loadColor()
{
    namespace K = SettingsKeys;
    for (int i = 0; i < Palette::Count; ++i) {
        lngBackColor[i] = Palette::BackColors[i];
        lngTextColor[i] = Palette::TextColors[i];
    }
    // Other notes move the same cycle on: read it and write it back as one unit. A colour lost
    // to a power cut costs nothing, so the unit does not wait for the disk. Should the store
    // refuse, the note still starts, in the colour it read or else the first one.
    m_settings.RunUnit([&] {
        intColor = 0;
        if (SettingValue::equalsOne(setting(K::Autocolor, K::defaultAutocolor()))) {
            intColor = SettingValue::toInt16(setting(K::Color, K::defaultColor()), K::Color, 0);
            if (intColor < 0 || intColor >= Palette::Count) {
                std::fprintf(stderr, "plinnet: ignoring the Color value %d, using 0\n", int(intColor));
                intColor = 0;
            }
        }
        return m_settings.SaveValue(K::App, K::Section, K::Color, qint16(Palette::next(intColor)));
    }, SettingsService::Durability::Relaxed);

    QPalette window = palette();
    window.setColor(QPalette::Window, Palette::toColor(lngBackColor[intColor]));
    setPalette(window);
    setAutoFillBackground(true);
    QPalette text = txtWord->palette();
    text.setColor(QPalette::Base, Palette::toColor(lngTextColor[intColor]));
    txtWord->setPalette(text);
    intColor = qint16(Palette::next(intColor));
}
