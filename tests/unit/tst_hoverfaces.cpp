// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/HoverFaces.h"

#include <QTest>

using HoverFaces::Place;
using HoverFaces::Shown;

// Replays pointer paths against the rule that decides which hover faces are shown. A path is a
// string of words; each word becomes a Place, and HoverFaces::afterMove() turns the previous Shown
// and that place into the next. The state is carried only in that value, so the outcome depends on
// the order of the words, and only the final one is compared.
Q_DECLARE_METATYPE(Shown)

// The two-faced buttons along pointer paths, one place per movement report.
class tst_HoverFaces : public QObject
{
    Q_OBJECT
private slots:
    void path_data();
    void path();
};

namespace {

Place place(const QString &word)
{
    // "face" and "grip" both stand for Other, which changes nothing; the two words only keep the
    // paths readable.
    static const QHash<QString, Place> places {
        { "background", Place::Background },
        { "title", Place::Title },
        { "text", Place::Text },
        { "close", Place::CloseIdle },
        { "hide", Place::HideIdle },
        { "menu", Place::MenuIdle },
        { "face", Place::Other },
        { "grip", Place::Other },
    };
    // An unknown word stops a debug build here; without assertions value() would quietly give a
    // default Place.
    Q_ASSERT_X(places.contains(word), "place", qPrintable(word));
    return places.value(word);
}

// Ties the readable order close, hide, menu to Image2, Image4 and Image6.
Shown shown(bool close, bool hide, bool menu)
{
    Shown s;
    s.Image2 = close;
    s.Image4 = hide;
    s.Image6 = menu;
    return s;
}

} // namespace

void tst_HoverFaces::path_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<Shown>("expected");

    // The empty path yields no words, so the row checks a default Shown.
    QTest::newRow("nothing shown at start") << "" << shown(false, false, false);
    QTest::newRow("each idle face shows its own hover face") << "menu" << shown(false, false, true);
    QTest::newRow("hide idle face") << "hide" << shown(false, true, false);
    QTest::newRow("close idle face") << "close" << shown(true, false, false);
    QTest::newRow("hide, across the gap, close: the background hides hide")
        << "hide face background close face" << shown(true, false, false);
    // Without a report from the background between the buttons nothing clears Image4, so it is
    // still set when "close" sets Image2.
    QTest::newRow("skipping the gap leaves both shown")
        << "hide face close face" << shown(true, true, false);
    QTest::newRow("leaving the window from a face leaves it shown")
        << "menu face" << shown(false, false, true);
    QTest::newRow("the title hides all three")
        << "menu hide close title" << shown(false, false, false);
    QTest::newRow("the text area hides all three")
        << "menu hide close text" << shown(false, false, false);
    QTest::newRow("the grip hides nothing") << "close grip" << shown(true, false, false);
    QTest::newRow("shown again after hiding")
        << "close background close" << shown(true, false, false);
}

void tst_HoverFaces::path()
{
    QFETCH(QString, path);
    QFETCH(Shown, expected);
    Shown s;
    for (const QString &word : path.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        s = HoverFaces::afterMove(s, place(word));
    QVERIFY2(s == expected,
        qPrintable(QStringLiteral("Image2 %1, Image4 %2, Image6 %3")
                       .arg(s.Image2)
                       .arg(s.Image4)
                       .arg(s.Image6)));
}

QTEST_GUILESS_MAIN(tst_HoverFaces)
#include "tst_hoverfaces.moc"
