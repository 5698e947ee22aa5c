// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/ChromeLayout.h"
#include "note/Geometry.h"

#include <QTest>

// The layout rule at the sizes a note really takes: where it opens, the default (design) size,
// and the smallest the grip allows.
class tst_ChromeLayout : public QObject
{
    Q_OBJECT
private slots:
    void rects_data();
    void rects();
};

void tst_ChromeLayout::rects_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("title");
    QTest::addColumn<QRect>("text");
    QTest::addColumn<QRect>("close");
    QTest::addColumn<QRect>("hide");
    QTest::addColumn<QRect>("grip");

    // clang-format off
    QTest::newRow("opening size: what follows the size is 30 twips short of design")
        << QSize(Geometry::OpenWidth, Geometry::OpenHeight)
        << QRect(330, 30, 1905, 255) << QRect(90, 270, 2790, 1185)
        << QRect(2610, 15, 240, 240) << QRect(2280, 15, 240, 240) << QRect(2880, 1455, 90, 90);
    QTest::newRow("default size: every control at its design place")
        << QSize(Geometry::DefaultWidth, Geometry::DefaultHeight)
        << QRect(330, 30, 1935, 255) << QRect(90, 270, 2820, 1215)
        << QRect(2640, 15, 240, 240) << QRect(2310, 15, 240, 240) << QRect(2910, 1485, 90, 90);
    QTest::newRow("smallest size")
        << QSize(Geometry::MinWidth, Geometry::MinHeight)
        << QRect(330, 30, 90, 255) << QRect(90, 270, 975, 165)
        << QRect(795, 15, 240, 240) << QRect(465, 15, 240, 240) << QRect(1065, 435, 90, 90);
    // clang-format on
}

void tst_ChromeLayout::rects()
{
    QFETCH(QSize, size);
    QFETCH(QRect, title);
    QFETCH(QRect, text);
    QFETCH(QRect, close);
    QFETCH(QRect, hide);
    QFETCH(QRect, grip);

    const ChromeLayout::Rects r = ChromeLayout::rects(size.width(), size.height());
    QCOMPARE(r.Label1, title);
    QCOMPARE(r.txtWord, text);
    QCOMPARE(r.Image1, close);
    QCOMPARE(r.Image3, hide);
    QCOMPARE(r.ResizeConer, grip);
    // The menu button never moves, and each hover face lies exactly on its idle face.
    QCOMPARE(r.Image5, QRect(15, 15, 240, 240));
    QCOMPARE(r.Image2, r.Image1);
    QCOMPARE(r.Image4, r.Image3);
    QCOMPARE(r.Image6, r.Image5);

    // The text area's bottom-right corner touches the grip's top-left corner.
    QCOMPARE(r.txtWord.topLeft() + QPoint(r.txtWord.width(), r.txtWord.height()),
        r.ResizeConer.topLeft());
    // The window holds it all, and nothing overlaps anything else but for the title's last
    // row of pixels, which the design lays under the text area.
    QCOMPARE(r.Label1.bottom() - r.txtWord.top() + 1, 15);
    const QList<std::pair<const char *, QRect>> controls { { "Label1", r.Label1 },
        { "txtWord", r.txtWord }, { "Image1", r.Image1 }, { "Image3", r.Image3 },
        { "Image5", r.Image5 }, { "ResizeConer", r.ResizeConer } };
    const QRect window(QPoint(0, 0), size);
    for (qsizetype i = 0; i < controls.size(); ++i) {
        QVERIFY2(window.contains(controls[i].second), controls[i].first);
        for (qsizetype j = i + 1; j < controls.size(); ++j)
            QVERIFY2((i == 0 && j == 1) || !controls[i].second.intersects(controls[j].second),
                qPrintable(
                    QStringLiteral("%1 overlaps %2")
                        .arg(QLatin1String(controls[i].first), QLatin1String(controls[j].first))));
    }
    // From left to right along the top: title, hide, close, with background between them.
    QVERIFY(r.Label1.right() < r.Image3.left() - 1);
    QVERIFY(r.Image3.right() < r.Image1.left() - 1);
}

QTEST_GUILESS_MAIN(tst_ChromeLayout)
#include "tst_chromelayout.moc"
