// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeValueStore.h"

#include "note/Palette.h"
#include "savednotes/ColorCycle.h"

#include <QTest>

// Checks that ColorCycle::take() hands back the index stored under "Color" and leaves the one
// after it for the next call, going back to 0 after the palette's last. take_data() gives each row
// a stored value, the switch and the two expected indexes; take() runs them on a fresh
// FakeValueStore. A missing or unusable value counts as 0, so 1 is left behind.
class tst_ColorCycle : public QObject
{
    Q_OBJECT
private slots:
    void take_data();
    void take();
};

void tst_ColorCycle::take_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("cycleOn");
    QTest::addColumn<int>("taken");
    QTest::addColumn<int>("next");

    QTest::newRow("empty store") << QVariant() << true << 0 << 1;
    QTest::newRow("yellow") << QVariant(3) << true << 3 << 4;
    QTest::newRow("magenta wraps to grey") << QVariant(7) << true << 7 << 0;
    QTest::newRow("stored as text") << QVariant(QStringLiteral("5")) << true << 5 << 6;
    QTest::newRow("cycle off: always grey") << QVariant(5) << false << 0 << 1;
    QTest::newRow("out of the palette") << QVariant(9) << true << 0 << 1;
    QTest::newRow("negative") << QVariant(-1) << true << 0 << 1;
    QTest::newRow("not a number") << QVariant(QStringLiteral("blue")) << true << 0 << 1;
}

void tst_ColorCycle::take()
{
    QFETCH(QVariant, stored);
    QFETCH(bool, cycleOn);
    QFETCH(int, taken);
    QFETCH(int, next);
    FakeValueStore store;
    // The invalid variant of the first row leaves the key out of the store.
    if (stored.isValid())
        store.set("Color", stored);
    QCOMPARE(ColorCycle::take(store, cycleOn, Palette::Count), qint16(taken));
    QCOMPARE(store.get("Color"), QVariant(qint16(next)));
}

QTEST_GUILESS_MAIN(tst_ColorCycle)
#include "tst_colorcycle.moc"
