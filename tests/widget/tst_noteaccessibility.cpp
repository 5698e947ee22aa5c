// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "dialogs/frmInput.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <functional>

// A screen reader's press of a button.
using Press = std::function<void()>;
// Presses a button with what the command needs in place, and checks what the command did.
using Pressed = std::function<void(NoteFixture &, const Press &)>;
// Checks the note window through the interfaces a screen reader uses: names, roles, the press
// action of its buttons, and keyboard access to its menu. Each test or data row gets a fresh,
// started NoteFixture. For the buttons, a data row carries a function as its expectation: the test
// finds the button's action interface, wraps the press in a closure and hands it over, and the
// row's function prepares the note, presses and checks the effect. Declaring the function type as
// a metatype lets a test data column hold it.
Q_DECLARE_METATYPE(Pressed)

// The note as a screen reader finds it, through Qt's accessibility interfaces.
class tst_NoteAccessibility : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup() { f.reset(); }

    void controlsHaveNamesAndRoles_data();
    void controlsHaveNamesAndRoles();
    void windowIsKnownByTheTitle();
    void pressingAButtonRunsItsCommand_data();
    void pressingAButtonRunsItsCommand();
    void everyMenuCommandIsReachableByKeys();

private:
    // Qt keeps the interfaces in its own cache, so callers must not delete what they get.
    QAccessibleInterface *of(QObject *o) const
    {
        QAccessibleInterface *i = QAccessible::queryAccessibleInterface(o);
        Q_ASSERT(i);
        return i;
    }
    std::unique_ptr<NoteFixture> f;
};

void tst_NoteAccessibility::init()
{
    // Comes before the fixture is built, so that standard paths looked up from then on lie in the
    // test locations and not among the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    f = std::make_unique<NoteFixture>();
    f->startUp();
}

void tst_NoteAccessibility::controlsHaveNamesAndRoles_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    // The column holds int and a cell must have exactly its column's type, which is why the roles
    // are converted here and in the rows below.
    const int button = QAccessible::Button;
    // Idle and hover faces alike: which one shows depends on where the pointer is.
    QTest::newRow("close, idle") << "Image1" << button << "Close";
    QTest::newRow("close, hover") << "Image2" << button << "Close";
    QTest::newRow("hide, idle") << "Image3" << button << "Hide";
    QTest::newRow("hide, hover") << "Image4" << button << "Hide";
    QTest::newRow("menu, idle") << "Image5" << button << "Menu";
    QTest::newRow("menu, hover") << "Image6" << button << "Menu";
    QTest::newRow("grip") << "ResizeConer" << int(QAccessible::Grip) << "Resize";
    QTest::newRow("text") << "txtWord" << int(QAccessible::EditableText) << "Note text";
    // The title reads as itself.
    QTest::newRow("title") << "Label1" << int(QAccessible::StaticText) << "27.01.03 - 21:05";
}

void tst_NoteAccessibility::controlsHaveNamesAndRoles()
{
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface *i = of(f->control<QWidget>(qPrintable(control)));
    QCOMPARE(int(i->role()), role);
    QCOMPARE(i->text(QAccessible::Name), name);
    // Just its presence is checked; the wording is free to change.
    QVERIFY(!i->text(QAccessible::Description).isEmpty());
    // Found from the window, as a screen reader walks it.
    QVERIFY(of(f->form.get())->indexOfChild(i) >= 0);
}

void tst_NoteAccessibility::windowIsKnownByTheTitle()
{
    QAccessibleInterface *window = of(f->form.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("27.01.03 - 21:05"));
    QVERIFY(!window->text(QAccessible::Description).isEmpty());

    // Queued before the rename starts, because the rename does not return while its dialog is up.
    // The dialog's own event loop runs this function, which finds the dialog as the active modal
    // widget.
    QTimer::singleShot(0, [] {
        auto *d = qobject_cast<frmInput *>(QApplication::activeModalWidget());
        QVERIFY(d);
        d->findChild<QLineEdit *>(QStringLiteral("InputText"))->setText(QStringLiteral("Errands"));
        d->findChild<QPushButton *>(QStringLiteral("cmdOK"))->click();
    });
    f->form->mnuRename_Click();
    // Read through the interface obtained before the rename, so the name must follow the title and
    // not be fixed when the interface is made.
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Errands"));
    QCOMPARE(of(f->title())->text(QAccessible::Name), QStringLiteral("Errands"));
}

void tst_NoteAccessibility::pressingAButtonRunsItsCommand_data()
{
    QTest::addColumn<QString>("face");
    QTest::addColumn<Pressed>("pressed");
    QTest::newRow("close") << "Image1" << Pressed([](NoteFixture &note, const Press &press) {
        note.text()->setPlainText(QStringLiteral("kept"));
        // The fake host throws Ended where a real close would end the process. The exception
        // travels back through the press, and the store must by then count one note.
        QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, press());
        QCOMPARE(note.store.get("Notes").toInt(), 1);
    });
    QTest::newRow("hide") << "Image3" << Pressed([](NoteFixture &note, const Press &press) {
        press();
        QCOMPARE(note.tray.calls.size(), 1);
        // Only the start of the recorded call is compared, so what follows the colon does not
        // matter here.
        QVERIFY(note.tray.calls.at(0).startsWith(QLatin1String("HideToTray:")));
    });
    QTest::newRow("menu") << "Image5" << Pressed([](NoteFixture &note, const Press &press) {
        press();
        // The menu may appear after the press has returned, so the check is retried before its
        // position is read.
        QTRY_VERIFY(note.noteMenu()->isVisible());
        QCOMPARE(note.noteMenu()->pos(), note.form->mapToGlobal(QPoint(2, 2)));
        note.noteMenu()->close();
    });
}

void tst_NoteAccessibility::pressingAButtonRunsItsCommand()
{
    QFETCH(QString, face);
    QFETCH(Pressed, pressed);
    QAccessibleActionInterface *button
        = of(f->control<QLabel>(qPrintable(face)))->actionInterface();
    QVERIFY(button);
    // The list is compared whole: press must be the one action offered, with nothing beside it.
    QCOMPARE(button->actionNames(), QStringList { QAccessibleActionInterface::pressAction() });
    pressed(*f, [button] { button->doAction(QAccessibleActionInterface::pressAction()); });
}

// Every command of the menu can be reached with the arrow keys once it is open (Alt opens it),
// the saved notes in the submenu included.
void tst_NoteAccessibility::everyMenuCommandIsReachableByKeys()
{
    // One saved note gives the submenu an entry to walk to.
    QVERIFY(seedList(f->store, { QStringLiteral("an old short note") }));
    f->form->PopupFormMenu(30, 30);
    QMenu *menu = f->noteMenu();
    QVERIFY(menu->isVisible());

    QSet<QAction *> reached;
    // Twelve presses are more than the menu has items; Down wraps round and the set swallows
    // repeats. A menu that grows beyond twelve commands needs a higher count.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(menu, Qt::Key_Down);
        reached << menu->activeAction();
    }
    for (QAction *a : menu->actions()) {
        if (a->isVisible() && !a->isSeparator())
            QVERIFY2(reached.contains(a), qPrintable(a->text()));
    }
    // The wrapping also lets this walk find the submenu's item from wherever the twelve presses
    // stopped.
    while (menu->activeAction() != f->savedNotes()->menuAction())
        QTest::keyClick(menu, Qt::Key_Down);
    QTest::keyClick(menu, Qt::Key_Right);
    QTRY_VERIFY(f->savedNotes()->isVisible());
    QTRY_COMPARE(f->savedNotes()->activeAction(), f->savedNotes()->actions().at(0));
    // The submenu opens on its first entry, which is not the seeded note; one Down leads to it.
    QTest::keyClick(f->savedNotes(), Qt::Key_Down);
    QCOMPARE(f->savedNotes()->activeAction()->text(), QStringLiteral("an old short note"));
    // Each Escape closes one level, so two are needed.
    QTest::keyClick(f->savedNotes(), Qt::Key_Escape);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
}

QTEST_MAIN(tst_NoteAccessibility)
#include "tst_noteaccessibility.moc"
