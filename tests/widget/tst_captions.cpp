// SPDX-License-Identifier: GPL-3.0-or-later
#include "services/Captions.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace {

// What the user reads where each caption id stands, stated here rather than read from the
// program, so that a text changed or lost by mistake shows.
struct Shown
{
    // Used only in the row name, so a failing row tells where the user would meet the wrong text.
    // Nothing is compared with it.
    const char *where;
    const char *id;
    const char *text;
};
// clang-format off
constexpr Shown Texts[] = {
    { "New Note item",                    "101", "New Note" },
    { "Hide item, hide button",           "102", "Hide" },
    { "Close item, close button",         "103", "Close" },
    { "Show item",                        "104", "Show" },
    { "saved-notes submenu",              "105", "Saved Notes" },
    { "Delete All item",                  "106", "Delete All Saved Notes" },
    { "Clear item",                       "107", "Clear" },
    { "Rename item, rename dialog title", "108", "Rename" },
    { "menu button",                      "110", "Menu" },
    { "rename dialog label",              "111", "&New title:" },
    { "OK button",                        "113", "&OK" },
    { "Cancel button",                    "114", "&Cancel" },
};
// clang-format on

} // namespace

// The Texts table is the expected side twice: text() looks up each id in it, and
// theIdsAreTheseAlone() holds the program's whole list against it. applyReplacesIdsOnly() then
// runs the replacement on a small widget tree of its own.
class tst_Captions : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
    void theIdsAreTheseAlone();
    void applyReplacesIdsOnly();
};

void tst_Captions::text_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("text");
    for (const Shown &shown : Texts)
        QTest::addRow("%s: %s", shown.id, shown.where) << shown.id << shown.text;
    // A gap in the numbering: the lookup has to give back an empty string, and text() then also
    // requires that ids() leaves 109 out.
    QTest::newRow("109 has none") << QStringLiteral("109") << QString();
}

void tst_Captions::text()
{
    QFETCH(QString, id);
    QFETCH(QString, text);
    QCOMPARE(Captions::text(id), text);
    // An id is listed exactly when it has a text, so this one line covers the table's rows and the
    // row without a text alike.
    QCOMPARE(Captions::ids().contains(id), !text.isEmpty());
}

// Every id the program lists is one above, each with its text there, and none is missing.
void tst_Captions::theIdsAreTheseAlone()
{
    QStringList expected;
    for (const Shown &shown : Texts)
        expected << QLatin1String(shown.id);
    QStringList ids = Captions::ids();
    ids.sort();
    // Only the program's list is sorted, so Texts must stay in ascending order of id. Sorting as
    // strings works because each id has three digits. The lists are compared element by element,
    // so a duplicate fails just as a missing or extra id does.
    QCOMPARE(ids, expected);
}

void tst_Captions::applyReplacesIdsOnly()
{
    // The form sits on the stack and is the parent of the menu and the controls, so they go when
    // it does.
    QWidget form;
    auto *menu = new QMenu(&form);
    QAction *hide = menu->addAction(QStringLiteral("102"));
    QAction *plain = menu->addAction(QStringLiteral("Keep me"));
    QMenu *sub = menu->addMenu(QStringLiteral("105"));
    QAction *deleteAll = sub->addAction(QStringLiteral("106"));
    auto *image = new QLabel(&form);
    image->setToolTip(QStringLiteral("110"));
    auto *plainTip = new QLabel(&form);
    // This is the text belonging to 102, not an id, so it must come through unchanged.
    plainTip->setToolTip(QStringLiteral("Hide"));
    auto *ok = new QPushButton(QStringLiteral("x"), &form);
    // Here the id stands in the Tag property and not in the visible text: "x" has to give way to
    // the text of 113. The form's own Tag, 108, ends up as its window title in the same way.
    ok->setProperty("Tag", QStringLiteral("113"));
    form.setProperty("Tag", QStringLiteral("108"));

    Captions::apply(&form);

    QCOMPARE(hide->text(), QStringLiteral("Hide"));
    QCOMPARE(plain->text(), QStringLiteral("Keep me"));
    // A submenu's caption belongs to the action that opens it, so it is read from there. The item
    // inside it, 106, shows that the replacement goes down into nested menus.
    QCOMPARE(sub->menuAction()->text(), QStringLiteral("Saved Notes"));
    QCOMPARE(deleteAll->text(), QStringLiteral("Delete All Saved Notes"));
    QCOMPARE(image->toolTip(), QStringLiteral("Menu"));
    QCOMPARE(plainTip->toolTip(), QStringLiteral("Hide"));
    QCOMPARE(ok->text(), QStringLiteral("&OK"));
    QCOMPARE(form.windowTitle(), QStringLiteral("Rename"));
}

QTEST_MAIN(tst_Captions)
#include "tst_captions.moc"
