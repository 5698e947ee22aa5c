// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/TrayTip.h"

#include <QTest>

// Checks how a note's text is cut down to a tray tip of at most 16 UTF-16 code units. The data
// function lists pairs of text and expected tip, and Qt Test runs the test function once for each
// row. Both sides must use the same column names, since the values are fetched by name. The rows
// fix the order of the work: cut first, then trim spaces but keep tabs and line breaks.
class tst_TrayTip : public QObject
{
    Q_OBJECT
private slots:
    void fromText_data();
    void fromText();
};

void tst_TrayTip::fromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("tip");

    const QString clef = QString::fromUtf8("\xF0\x9D\x84\x9E"); // U+1D11E, two code units
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("only spaces") << QStringLiteral("      ") << QString();
    QTest::newRow("short") << QStringLiteral("milk") << QStringLiteral("milk");
    // The cut comes first: the three spaces count against the 16.
    QTest::newRow("three spaces, then a sentence")
        << QStringLiteral("   Call the plumber about the sink") << QStringLiteral("Call the plum");
    // The first 16 units are "Buy bread and" (13) plus three spaces, and those spaces then go.
    QTest::newRow("space before the cut is trimmed")
        << QStringLiteral("Buy bread and   eggs") << QStringLiteral("Buy bread and");
    QTest::newRow("line break and tab stay")
        << QStringLiteral("\tmilk\n eggs  \nbutter") << QStringLiteral("\tmilk\n eggs  \nbu");
    QTest::newRow("break at the edge stays")
        << QStringLiteral("fifteen letters\nmore") << QStringLiteral("fifteen letters\n");
    QTest::newRow("exactly 16") << QStringLiteral("0123456789abcdef")
                                << QStringLiteral("0123456789abcdef");
    QTest::newRow("17") << QStringLiteral("0123456789abcdefg")
                        << QStringLiteral("0123456789abcdef");
    // The pair fills units 16 and 17, so a plain cut would leave half a character. The whole pair
    // is dropped and 15 units remain.
    QTest::newRow("astral pair across the cut") << QStringLiteral("0123456789abcde") + clef
            + QStringLiteral("x") << QStringLiteral("0123456789abcde");
    // Here 14 + 2 = 16, so the pair fits whole.
    QTest::newRow("astral pair ends at the cut") << QStringLiteral("0123456789abcd") + clef
            + QStringLiteral("x") << QStringLiteral("0123456789abcd") + clef;
    QTest::newRow("astral pair only") << clef << clef;
}

void tst_TrayTip::fromText()
{
    QFETCH(QString, text);
    QFETCH(QString, tip);
    // A null QString equals an empty one here, so the empty rows accept either.
    QCOMPARE(TrayTip::fromText(text), tip);
}

QTEST_GUILESS_MAIN(tst_TrayTip)
#include "tst_traytip.moc"
