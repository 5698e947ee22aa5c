#include "services/Captions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

class tst_Captions : public QObject
{
    Q_OBJECT
private slots:
    void everyIdHasText();
    void applyReplacesIdsOnly();
};

void tst_Captions::everyIdHasText()
{
    const QStringList ids = Captions::ids();
    for (const char *id :
        { "101", "102", "103", "104", "105", "106", "107", "108", "110", "111", "113", "114" })
        QVERIFY2(ids.contains(QLatin1String(id)), id);
    for (const QString &id : ids)
        QVERIFY2(!Captions::text(id).isEmpty(), qPrintable(id));
    QVERIFY(Captions::text(QStringLiteral("109")).isEmpty());
}

void tst_Captions::applyReplacesIdsOnly()
{
    QWidget form;
    auto *menu = new QMenu(&form);
    QAction *hide = menu->addAction(QStringLiteral("102"));
    QAction *plain = menu->addAction(QStringLiteral("Keep me"));
    QMenu *sub = menu->addMenu(QStringLiteral("105"));
    QAction *deleteAll = sub->addAction(QStringLiteral("106"));
    auto *image = new QLabel(&form);
    image->setToolTip(QStringLiteral("110"));
    auto *plainTip = new QLabel(&form);
    plainTip->setToolTip(QStringLiteral("Hide"));
    auto *ok = new QPushButton(QStringLiteral("x"), &form);
    ok->setProperty("Tag", QStringLiteral("113"));
    form.setProperty("Tag", QStringLiteral("108"));

    Captions::apply(&form);

    QCOMPARE(hide->text(), Captions::text(QStringLiteral("102")));
    QCOMPARE(plain->text(), QStringLiteral("Keep me"));
    QCOMPARE(sub->menuAction()->text(), Captions::text(QStringLiteral("105")));
    QCOMPARE(deleteAll->text(), Captions::text(QStringLiteral("106")));
    QCOMPARE(image->toolTip(), Captions::text(QStringLiteral("110")));
    QCOMPARE(plainTip->toolTip(), QStringLiteral("Hide"));
    QCOMPARE(ok->text(), Captions::text(QStringLiteral("113")));
    QCOMPARE(form.windowTitle(), Captions::text(QStringLiteral("108")));
}

QTEST_MAIN(tst_Captions)
#include "tst_captions.moc"
