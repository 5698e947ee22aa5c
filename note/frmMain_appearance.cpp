#include "frmMain.h"

#include "note/Artwork.h"
#include "note/ColorCycle.h"
#include "note/NoteHost.h"
#include "note/Palette.h"
#include "note/StoreWait.h"
#include "savednotes/SettingValue.h"
#include "savednotes/SettingsKeys.h"
#include "services/SettingsService.h"

#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>

#include <cstdio>

namespace {

void ignored(SettingsKeys::Id key, const QVariant &value)
{
    std::fprintf(stderr, "plinnet: ignoring the %s value \"%s\", using its default\n",
        SettingsKeys::setting(key).name, qPrintable(value.toString()));
}

} // namespace

void frmMain::loadTextFont()
{
    namespace K = SettingsKeys;
    QFont font = txtWord->font();
    font.setFamily(designFamily(K::read(m_settings, K::Font).toString()));

    const QVariant bold = K::read(m_settings, K::FontBold);
    if (const auto b = SettingValue::toBool(bold))
        font.setBold(*b);
    else
        ignored(K::FontBold, bold);

    const QVariant italic = K::read(m_settings, K::FontItalic);
    if (const auto i = SettingValue::toBool(italic))
        font.setItalic(*i);
    else
        ignored(K::FontItalic, italic);

    const QVariant size = K::read(m_settings, K::FontSize);
    const auto points = SettingValue::toSingle(size);
    if (!points || *points <= 0)
        ignored(K::FontSize, size);
    font.setPointSizeF(points && *points > 0 ? *points : K::defaultValue(K::FontSize).toFloat());
    txtWord->setFont(font);

    const QVariant fore = K::read(m_settings, K::ForeColor);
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
    // An X cursor has no pixel ratio of its own: on a sharp screen it takes the 2x hand, whose
    // fingertip lies twice as far in.
    const bool sharp = devicePixelRatioF() > 1.0;
    const QCursor hand = sharp
        ? QCursor(Artwork::png(QStringLiteral(":/cursor/hand@2x.png")), 10, 0)
        : QCursor(Artwork::png(QStringLiteral(":/cursor/hand.png")), 5, 0);
    for (QLabel *face : { Image2, Image4, Image6 })
        face->setCursor(hand);
}

void frmMain::loadSounds()
{
    namespace K = SettingsKeys;
    const QString dir = m_host.programDirectory();
    strOpenSound = K::read(m_settings, K::OpenSnd, dir).toString();
    strCloseSound = K::read(m_settings, K::CloseSnd, dir).toString();
    if (SettingValue::equalsOne(K::read(m_settings, K::Playsound)))
        m_settings.PlayWave(strOpenSound);
}

void frmMain::loadColor(qint16 takenColor)
{
    for (int i = 0; i < Palette::Count; ++i) {
        lngBackColor[i] = Palette::BackColors[i];
        lngTextColor[i] = Palette::TextColors[i];
    }
    setAutoFillBackground(true);
    paintColor(takenColor);
}

void frmMain::paintColor(qint16 color)
{
    m_shownColor = color;
    QPalette window = palette();
    window.setColor(QPalette::Window, Palette::toColor(lngBackColor[color]));
    setPalette(window);
    QPalette text = txtWord->palette();
    text.setColor(QPalette::Base, Palette::toColor(lngTextColor[color]));
    txtWord->setPalette(text);
    intColor = qint16(Palette::next(color));
}

void frmMain::takeColorWhenFree(bool cycleOn)
{
    m_storeWait->later([this, cycleOn] {
        bool busy = false;
        const qint16 taken = ColorCycle::take(m_settings, cycleOn, &busy);
        if (busy)
            return false;
        if (taken != m_shownColor)
            paintColor(taken);
        return true;
    });
}
