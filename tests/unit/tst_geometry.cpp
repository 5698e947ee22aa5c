// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/Geometry.h"
#include "note/NoteTitle.h"

#include <QTest>

// Checks the arithmetic for resizing a note by its grip, for keeping a window inside an area, and
// for the title of a new note. Each pair of slots is a table of inputs with expected results and a
// function that makes one call per row. The functions under test get all their input as arguments,
// so rows share no state and need no window.
class tst_Geometry : public QObject
{
    Q_OBJECT
private slots:
    void gripSize_data();
    void gripSize();
    void placeInside_data();
    void placeInside();
    void newNoteTitle_data();
    void newNoteTitle();
};

void tst_Geometry::gripSize_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QSize>("twips");

    // The size is 15 twips for each pixel between window and cursor, plus 45: 200 * 15 + 45 = 3045
    // and 100 * 15 + 45 = 1545.
    QTest::newRow("200 right, 100 below") << QPoint(208, 108) << QPoint(8, 8) << QSize(3045, 1545);
    QTest::newRow("on the top-left corner: smallest")
        << QPoint(8, 8) << QPoint(8, 8) << QSize(1185, 555);
    QTest::newRow("far above and left")
        << QPoint(-500, -900) << QPoint(300, 200) << QSize(1185, 555);
    // 76 and 34 pixels give exactly 1185 and 555, so the limit is met without clamping; one pixel
    // more adds 15 twips to each.
    QTest::newRow("just at the smallest") << QPoint(84, 42) << QPoint(8, 8) << QSize(1185, 555);
    QTest::newRow("one pixel past the smallest")
        << QPoint(85, 43) << QPoint(8, 8) << QSize(1200, 570);
    // Width and height clamp apart: 2 pixels would give 75 and become 1185, while 292 pixels give
    // 4425.
    QTest::newRow("only the width clamps") << QPoint(10, 300) << QPoint(8, 8) << QSize(1185, 4425);
    QTest::newRow("window elsewhere") << QPoint(700, 500) << QPoint(400, 300) << QSize(4545, 3045);
}

void tst_Geometry::gripSize()
{
    QFETCH(QPoint, cursor);
    QFETCH(QPoint, window);
    QFETCH(QSize, twips);
    QCOMPARE(Geometry::gripSize(cursor, window), twips);
}

void tst_Geometry::placeInside_data()
{
    QTest::addColumn<QPoint>("wanted");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPoint>("placed");

    // The area is 0,0 to 799,575: a screen of 800 x 600 less a panel at the bottom.
    QTest::newRow("fits where wanted") << QPoint(10, 10) << QSize(150, 200) << QPoint(10, 10);
    QTest::newRow("just fits at the corner")
        << QPoint(650, 376) << QSize(150, 200) << QPoint(650, 376);
    // The last position that fits is 800 - 150 = 650 across and 576 - 200 = 376 down.
    QTest::newRow("past the right and bottom edges")
        << QPoint(700, 500) << QSize(150, 200) << QPoint(650, 376);
    QTest::newRow("left of and above the area")
        << QPoint(-40, -3) << QSize(150, 200) << QPoint(0, 0);
    // 576 - 900 is negative, so the top edge wins and the window runs out at the bottom.
    QTest::newRow("taller than the area") << QPoint(10, 300) << QSize(150, 900) << QPoint(10, 0);
}

void tst_Geometry::placeInside()
{
    QFETCH(QPoint, wanted);
    QFETCH(QSize, size);
    QFETCH(QPoint, placed);
    QCOMPARE(Geometry::placeInside(wanted, size, QRect(0, 0, 800, 576)), placed);
}

void tst_Geometry::newNoteTitle_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("title");

    QTest::newRow("evening") << QDate(2003, 1, 27) << QTime(21, 5) << "27.01.03 - 21:05";
    QTest::newRow("morning") << QDate(2004, 3, 3) << QTime(9, 5) << "03.03.04 - 09:05";
    // Seconds are dropped, not rounded, and midnight is hour 00.
    QTest::newRow("midnight") << QDate(2026, 12, 16) << QTime(0, 0, 59) << "16.12.26 - 00:00";
    QTest::newRow("year 2000") << QDate(2000, 10, 1) << QTime(12, 30) << "01.10.00 - 12:30";
}

void tst_Geometry::newNoteTitle()
{
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    QFETCH(QString, title);
    QCOMPARE(NoteTitle::forNewNote(date, time), title);
}

QTEST_GUILESS_MAIN(tst_Geometry)
#include "tst_geometry.moc"
