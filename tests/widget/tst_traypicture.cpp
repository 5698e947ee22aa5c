// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/TrayPicture.h"

#include <QPainter>
#include <QTest>

// Trays ask for 16 to 32 pixels at 1x and 2x; each request gets the drawn picture of that size
// when there is one, and never a blurred upscale of a small one.
class tst_TrayPicture : public QObject
{
    Q_OBJECT
private slots:
    void sizes_data();
    void sizes();
    void paintsAtTheDeviceRatio();
};

void tst_TrayPicture::sizes_data()
{
    QTest::addColumn<int>("side");
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<int>("pixels");
    QTest::addColumn<QString>("drawn"); // the picture it must equal, if one is drawn at that size

    QTest::newRow("16") << 16 << 1.0 << 16 << TrayPicture::path(3, 16, false);
    QTest::newRow("22") << 22 << 1.0 << 22 << TrayPicture::path(3, 22, false);
    QTest::newRow("24 at 2x") << 24 << 2.0 << 48 << TrayPicture::path(3, 24, true);
    QTest::newRow("32 at 2x") << 32 << 2.0 << 64 << TrayPicture::path(3, 32, true);
    QTest::newRow("20, from the 22") << 20 << 1.0 << 20 << QString();
    QTest::newRow("128, the largest scaled up") << 128 << 1.0 << 128 << QString();
}

void tst_TrayPicture::sizes()
{
    QFETCH(int, side);
    QFETCH(qreal, scale);
    QFETCH(int, pixels);
    QFETCH(QString, drawn);

    const QIcon icon = TrayPicture::icon(3);
    QVERIFY(!icon.isNull());
    const QPixmap p = icon.pixmap(QSize(side, side), scale);
    QCOMPARE(p.width(), pixels);
    QCOMPARE(p.height(), p.width());
    if (!drawn.isEmpty())
        QCOMPARE(p.toImage().convertToFormat(QImage::Format_ARGB32),
            QImage(drawn).convertToFormat(QImage::Format_ARGB32));
}

void tst_TrayPicture::paintsAtTheDeviceRatio()
{
    // A 2x tray paints the 2x picture into its 22 logical pixels.
    QImage target(44, 44, QImage::Format_ARGB32_Premultiplied);
    target.setDevicePixelRatio(2.0);
    target.fill(Qt::transparent);
    {
        QPainter painter(&target);
        TrayPicture::icon(5).paint(&painter, QRect(0, 0, 22, 22));
    }
    QImage drawn(TrayPicture::path(5, 22, true));
    QCOMPARE(drawn.devicePixelRatio(), 2.0);
    QCOMPARE(target, drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

QTEST_MAIN(tst_TrayPicture)
#include "tst_traypicture.moc"
