#include "note/Geometry.h"
#include "note/NoteTitle.h"

#include <QTest>

class tst_Geometry : public QObject
{
    Q_OBJECT
private slots:
    void gripSize_data();
    void gripSize();
    void newNoteTitle_data();
    void newNoteTitle();
};

void tst_Geometry::gripSize_data()
{
    QTest::addColumn<QPoint>("cursor");
    QTest::addColumn<QPoint>("window");
    QTest::addColumn<QSize>("twips");

    QTest::newRow("200 right, 100 below") << QPoint(208, 108) << QPoint(8, 8) << QSize(3045, 1545);
    QTest::newRow("on the top-left corner: smallest") << QPoint(8, 8) << QPoint(8, 8) << QSize(1185, 555);
    QTest::newRow("far above and left") << QPoint(-500, -900) << QPoint(300, 200) << QSize(1185, 555);
    QTest::newRow("just at the smallest") << QPoint(84, 42) << QPoint(8, 8) << QSize(1185, 555);
    QTest::newRow("one pixel past the smallest") << QPoint(85, 43) << QPoint(8, 8) << QSize(1200, 570);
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

void tst_Geometry::newNoteTitle_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("title");

    QTest::newRow("evening") << QDate(2003, 1, 27) << QTime(21, 5) << "27.01.03 - 21:05";
    QTest::newRow("morning") << QDate(2004, 3, 3) << QTime(9, 5) << "03.03.04 - 09:05";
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
