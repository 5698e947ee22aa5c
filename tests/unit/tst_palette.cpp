// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/Palette.h"
#include "savednotes/SettingValue.h"

#include <QTest>

// Colours are stored as 0x00BBGGRR, red in the lowest byte, as users write them in the
// preferences ("&HBBGGRR").
class tst_Palette : public QObject
{
    Q_OBJECT
private slots:
    void byteOrder_data();
    void byteOrder();
};

void tst_Palette::byteOrder_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QColor>("color");

    QTest::newRow("red is the lowest byte") << "&H0000FF" << QColor(255, 0, 0);
    QTest::newRow("green in the middle") << "&H00FF00" << QColor(0, 255, 0);
    QTest::newRow("blue is the highest") << "&HFF0000" << QColor(0, 0, 255);
    QTest::newRow("dark blue, as the README shows") << "&H800000" << QColor(0, 0, 128);
    QTest::newRow("the second palette colour") << "&H8080FF" << QColor(255, 128, 128);
    // 16711680 is 0xFF0000, so a number without the prefix gives the same blue as "&HFF0000".
    QTest::newRow("decimal") << "16711680" << QColor(0, 0, 255);
    // From the lowest byte up: 0x78 is red, 0x56 green, 0x34 blue. The top byte 0x12 is ignored
    // and not taken as alpha, since the expected colour is opaque.
    QTest::newRow("a fourth byte is no colour") << "&H12345678" << QColor(0x78, 0x56, 0x34);
}

void tst_Palette::byteOrder()
{
    QFETCH(QString, written);
    QFETCH(QColor, color);
    const auto value = SettingValue::toInteger(written);
    // QVERIFY leaves the slot on failure, so text that gives no number is never dereferenced
    // below.
    QVERIFY(value);
    QCOMPARE(Palette::toColor(std::uint32_t(*value)), color);
}

QTEST_GUILESS_MAIN(tst_Palette)
#include "tst_palette.moc"
