/*
 * Puts the preferences and the palette on the note: font, text colour, button cursors, sounds and
 * background. loadColor fills the colour tables and hands over to paintColor, which
 * takeColorWhenFree calls again if the note ends up with another colour. paintColor leaves two
 * indexes behind: m_shownColor is the one on show, intColor the one Palette::next gives for it.
 */
#include "frmMain.h"

#include "note/Artwork.h"
#include "note/NoteHost.h"
#include "note/Palette.h"
#include "note/StoreWait.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/Preferences.h"
#include "services/SettingsService.h"

#include <QCursor>
#include <QLabel>
#include <QPlainTextEdit>

void frmMain::loadTextFont()
{
    QFont font = txtWord->font();
    font.setFamily(designFamily(Preferences::font(m_settings)));
    font.setBold(Preferences::fontBold(m_settings));
    font.setItalic(Preferences::fontItalic(m_settings));
    font.setPointSizeF(Preferences::fontSize(m_settings));
    txtWord->setFont(font);

    // Only the Text role changes here and only Base in paintColor; both start from the current
    // palette, so neither undoes the other.
    QPalette p = txtWord->palette();
    p.setColor(QPalette::Text, Palette::toColor(Preferences::foreColor(m_settings)));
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
    const QString dir = m_host.programDirectory();
    // Both paths are read even with sounds off, as mnuHide_Click passes strCloseSound on later.
    strOpenSound = Preferences::openSound(m_settings, dir);
    strCloseSound = Preferences::closeSound(m_settings, dir);
    if (Preferences::playsound(m_settings))
        m_settings.PlayWave(strOpenSound);
}

void frmMain::loadColor(qint16 takenColor)
{
    // paintColor reads these tables, so they are filled first.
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
        const qint16 taken = ColorCycle::take(m_store, cycleOn, Palette::Count, &busy);
        if (busy)
            return false;
        // With colour 3 on show, taking 3 leaves the window alone and taking 4 repaints it.
        if (taken != m_shownColor)
            paintColor(taken);
        return true;
    });
}
