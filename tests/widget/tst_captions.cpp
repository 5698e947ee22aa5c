// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Captions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

// Checks the captions that stand behind numeric string ids, and how they are put into a form. One
// test looks up single ids from a data table, another walks the whole id list for empty texts. The
// last builds a small widget tree, applies the captions once and compares each place an id can
// sit: action text, submenu title, tool tip and the "Tag" property. Text that is not an id must
// come through unchanged.
class tst_Captions : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void everyIdHasText();
    void applyReplacesIdsOnly();
};

void tst_Captions::text_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    // clang-format off
    QTest::newRow("101") << "101" << "New Note";
    QTest::newRow("102") << "102" << "Hide";
    QTest::newRow("103") << "103" << "Close";
    QTest::newRow("104") << "104" << "Show";
    QTest::newRow("105") << "105" << "Saved Notes";
    QTest::newRow("106") << "106" << "Delete All Saved Notes";
    QTest::newRow("107") << "107" << "Clear";
    QTest::newRow("108") << "108" << "Rename";
    QTest::newRow("110") << "110" << "Menu";
    // The ampersand marks the mnemonic letter and is part of the expected text.
    QTest::newRow("111") << "111" << "&New title:";
    QTest::newRow("113") << "113" << "&OK";
    QTest::newRow("114") << "114" << "&Cancel";
    // An empty text here means the id is unknown, so the test also expects it to be absent from
    // the id list.
    QTest::newRow("109 has none") << "109" << "";
    // clang-format on
}

void tst_Captions::text()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QCOMPARE(Captions::text(id), text);
    QCOMPARE(Captions::ids().contains(id), !text.isEmpty());
}

void tst_Captions::everyIdHasText()
{
    for (const QString &id : Captions::ids())
        QVERIFY2(!Captions::text(id).isEmpty(), qPrintable(id));
}

void tst_Captions::applyReplacesIdsOnly()
{
    // The form is on the stack and owns the widgets below through their parent, so nothing needs
    // deleting.
    QWidget form;
    auto *menu = new QMenu(&form);
    QAction *hide = menu->addAction(QStringLiteral("102"));
    QAction *plain = menu->addAction(QStringLiteral("Keep me"));
    // The nested menu shows that actions below the first level are reached too.
    QMenu *sub = menu->addMenu(QStringLiteral("105"));
    QAction *deleteAll = sub->addAction(QStringLiteral("106"));
    auto *image = new QLabel(&form);
    image->setToolTip(QStringLiteral("110"));
    auto *plainTip = new QLabel(&form);
    // This is a caption already, not an id, so it must stay.
    plainTip->setToolTip(QStringLiteral("Hide"));
    auto *ok = new QPushButton(QStringLiteral("x"), &form);
    // The button's id is in the property; its visible "x" is to be replaced by the caption.
    ok->setProperty("Tag", QStringLiteral("113"));
    // On the form itself the tag sets the window title.
    form.setProperty("Tag", QStringLiteral("108"));

    Captions::apply(&form);

    QCOMPARE(hide->text(), QStringLiteral("Hide"));
    QCOMPARE(plain->text(), QStringLiteral("Keep me"));
    // A submenu's title is the text of its menu action.
    QCOMPARE(sub->menuAction()->text(), QStringLiteral("Saved Notes"));
    QCOMPARE(deleteAll->text(), QStringLiteral("Delete All Saved Notes"));
    QCOMPARE(image->toolTip(), QStringLiteral("Menu"));
    QCOMPARE(plainTip->toolTip(), QStringLiteral("Hide"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Rename"));
}

QTEST_MAIN(tst_Captions)
#include "tst_captions.moc"
