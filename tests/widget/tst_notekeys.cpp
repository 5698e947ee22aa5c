// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "dialogs/frmInput.h"
#include "note/NoteKeys.h"
#include "savednotes/NoteRecord.h"

#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The note's keys and menu: the key helper on the real text area, the commands the keys and the
// menu run, and the menu as the user meets it.
class tst_NoteKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void keys_data();
    void keys();
    void altInAChordOpensNothing_data();
    void altInAChordOpensNothing();
    void keysAreKnownByTheirCodes_data();
    void keysAreKnownByTheirCodes();
    void keyLetGoElsewhereIsForgotten();
    void clearCanBeUndone();
    void menuOpensAsTheNoteMenu();
    void menuByKeyboard();
    void menuItemsTakeEitherButton_data();
    void menuItemsTakeEitherButton();
    void menuStaysOnScreen();

private:
    // One key event as the window system delivers it, straight to the text area.
    void send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat = false);
    // The same with the key's code, as X gives it: "+K" or "-K" with K a key of the US keyboard.
    void sendStroke(const QString &stroke, Qt::KeyboardModifiers &held);
    // What the commands did, as the user would see it.
    QStringList effects() const;
    QAction *item(const char *name) const { return f->control<QAction>(name); }
    QStringList visibleItems() const;

    std::unique_ptr<NoteFixture> f;
    bool m_renameShown = false;
    bool m_ended = false;
};

void tst_NoteKeys::init()
{
    f = std::make_unique<NoteFixture>();
    f->startUp();
    f->text()->setPlainText(QStringLiteral("Some text"));
    f->text()->moveCursor(QTextCursor::End);
    f->form->resize(250, 150);
    f->form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->text()->setFocus();
    m_renameShown = m_ended = false;
}

void tst_NoteKeys::cleanup()
{
    f.reset();
}

void tst_NoteKeys::send(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, bool repeat)
{
    try {
        if (type == QEvent::KeyPress && !repeat) {
            // Through the window's shortcuts too, as a real press goes: a shortcut label of the
            // menu must not run its command on the press.
            QTest::keyPress(f->text(), Qt::Key(key), modifiers);
            return;
        }
        QKeyEvent e(type, key, modifiers, QString(), repeat);
        QApplication::sendEvent(f->text(), &e);
    } catch (const FakeNoteHost::Ended &) {
        m_ended = true;
    }
}

void tst_NoteKeys::sendStroke(const QString &stroke, Qt::KeyboardModifiers &held)
{
    struct Key
    {
        quint32 code;
        Qt::Key key;
        Qt::Key shifted;
        Qt::KeyboardModifier modifier;
    };
    const QHash<QString, Key> keys {
        { "Shift", { 50, Qt::Key_Shift, Qt::Key_Shift, Qt::ShiftModifier } },
        { "Alt", { 64, Qt::Key_Alt, Qt::Key_Meta, Qt::AltModifier } },
        { "1", { 10, Qt::Key_1, Qt::Key_Exclam, Qt::NoModifier } },
        { "A", { 38, Qt::Key_A, Qt::Key_A, Qt::NoModifier } },
        { "Del", { 119, Qt::Key_Delete, Qt::Key_Delete, Qt::NoModifier } },
    };
    const Key k = keys.value(stroke.mid(1));
    QVERIFY2(k.code, qPrintable(stroke));
    const bool press = stroke.startsWith(u'+');
    const Qt::Key key = held & Qt::ShiftModifier ? k.shifted : k.key;
    const QString text = key == Qt::Key_Exclam ? QStringLiteral("!")
        : key == Qt::Key_1                     ? QStringLiteral("1")
        : key == Qt::Key_A                     ? QStringLiteral("a")
                                               : QString();
    QKeyEvent e(press ? QEvent::KeyPress : QEvent::KeyRelease, key, held, k.code, 0, 0, text);
    QApplication::sendEvent(f->text(), &e);
    held = press ? held | k.modifier : held & ~k.modifier;
}

QStringList tst_NoteKeys::effects() const
{
    QStringList e;
    for (int i = 0; i < f->host.copiesStarted; ++i)
        e << QStringLiteral("new");
    if (m_renameShown)
        e << QStringLiteral("rename");
    if (m_ended)
        e << QStringLiteral("close");
    if (f->form->widthTwips() == 3030 && f->form->heightTwips() == 1605)
        e << QStringLiteral("size");
    if (f->noteMenu()->isVisible())
        e << QStringLiteral("menu");
    if (f->text()->toPlainText().isEmpty())
        e << QStringLiteral("clear");
    if (f->text()->textCursor().selectedText() == QLatin1String("Some text"))
        e << QStringLiteral("all");
    return e;
}

QStringList tst_NoteKeys::visibleItems() const
{
    QStringList names;
    for (QAction *a : f->noteMenu()->actions()) {
        if (a->isVisible())
            names << a->objectName();
    }
    return names;
}

void tst_NoteKeys::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<int>("repeats");
    QTest::addColumn<KeyTable::Action>("action");
    QTest::addColumn<QString>("effects");

    using A = KeyTable::Action;
    const Qt::KeyboardModifiers none, shift(Qt::ShiftModifier), ctrl(Qt::ControlModifier),
        alt(Qt::AltModifier);
    // Which key asks for which action is tst_keytable's; here each action's command is reached
    // once, a held key acts once, and a key that asks for nothing is left to the text.
    // clang-format off
    QTest::newRow("F2: new note")         << int(Qt::Key_F2) << none  << 0 << A::NewNote << "new";
    QTest::newRow("F2 held: one note")    << int(Qt::Key_F2) << none  << 5 << A::NewNote << "new";
    QTest::newRow("F3: rename")           << int(Qt::Key_F3) << none  << 0 << A::Rename << "rename";
    QTest::newRow("Alt+F4: close")        << int(Qt::Key_F4) << alt   << 0 << A::Close << "close";
    QTest::newRow("F4: hide")             << int(Qt::Key_F4) << none  << 0 << A::Hide << "";
    QTest::newRow("F5: default size")     << int(Qt::Key_F5) << none  << 0 << A::DefaultSize << "size";
    QTest::newRow("Alt: menu")            << int(Qt::Key_Alt) << none << 0 << A::Menu << "menu";
    QTest::newRow("Alt held: one menu")   << int(Qt::Key_Alt) << none << 5 << A::Menu << "menu";
    QTest::newRow("Shift+Del: clear")     << int(Qt::Key_Delete) << shift << 0 << A::Clear << "clear";
    QTest::newRow("Ctrl+A: select all")   << int(Qt::Key_A) << ctrl << 0 << A::SelectAll << "all";
    QTest::newRow("Del: nothing")         << int(Qt::Key_Delete) << none << 0 << A::None << "";
    // clang-format on
}

void tst_NoteKeys::keys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(int, repeats);
    QFETCH(KeyTable::Action, action);
    QFETCH(QString, effects);

    QSignalSpy asked(f->form->findChild<NoteKeys *>(), &NoteKeys::released);
    // The rename dialog is modal: note it and close it once it is up.
    QTimer::singleShot(0, f->form.get(), [this] {
        if (auto *d = qobject_cast<frmInput *>(QApplication::activeModalWidget())) {
            m_renameShown = true;
            d->reject();
        }
    });

    send(QEvent::KeyPress, key, modifiers);
    QVERIFY2(asked.isEmpty(), "a key acted on its press");
    // A held key repeats as release and press pairs marked as repeats.
    for (int i = 0; i < repeats; ++i) {
        send(QEvent::KeyRelease, key, modifiers, true);
        send(QEvent::KeyPress, key, modifiers, true);
    }
    send(QEvent::KeyRelease, key, modifiers);

    if (action == KeyTable::Action::None) {
        QVERIFY(asked.isEmpty());
    } else if (!m_ended) { // the close ends the process before the spy hears of it
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.at(0).at(0).value<KeyTable::Action>(), action);
    }
    QCOMPARE(this->effects().join(QLatin1Char(' ')), effects);
}

void tst_NoteKeys::altInAChordOpensNothing_data()
{
    QTest::addColumn<QString>("between");
    QTest::newRow("Shift: the layout switch") << "shift";
    QTest::newRow("a click on the title") << "click";
    QTest::newRow("the window moved by a drag") << "move";
}

// What happens between Alt's press and release reaches the key helper from wherever it happens
// in the note; the Alt that follows opens nothing, and typing goes on in the text.
void tst_NoteKeys::altInAChordOpensNothing()
{
    QFETCH(QString, between);
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    if (between == u"shift") {
        for (const auto type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent shift(type, Qt::Key_Shift, Qt::AltModifier);
            QApplication::sendEvent(f->text(), &shift);
        }
    } else if (between == u"click") {
        QTest::mousePress(f->title(), Qt::LeftButton, Qt::AltModifier);
        QTest::mouseRelease(f->title(), Qt::LeftButton, Qt::AltModifier);
    } else {
        f->form->move(f->form->pos() + QPoint(40, 30));
    }
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(!f->noteMenu()->isVisible());

    QTest::keyClicks(f->text(), QStringLiteral(" more"));
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("Some text more"));
    // The next tap of Alt alone opens the menu again.
    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(f->noteMenu()->isVisible());
}

void tst_NoteKeys::keysAreKnownByTheirCodes_data()
{
    QTest::addColumn<QString>("strokes");
    QTest::addColumn<QString>("effects");
    // Which orders ask for what is tst_keytable's; here the key helper tells the keys by the
    // codes the window system gives, not by their symbols.
    QTest::newRow("! pressed, 1 released, then Alt") << "+Shift +1 -Shift -1 +Alt -Alt"
                                                     << "menu";
    QTest::newRow("Shift let go before Del") << "+Shift +Del -Shift -Del"
                                             << "clear";
}

void tst_NoteKeys::keysAreKnownByTheirCodes()
{
    QFETCH(QString, strokes);
    QFETCH(QString, effects);
    Qt::KeyboardModifiers held;
    for (const QString &stroke : strokes.split(u' '))
        sendStroke(stroke, held);
    QCOMPARE(this->effects().join(QLatin1Char(' ')), effects);
}

// A key let go while another window had the keyboard is not held for ever: Alt alone opens the
// menu again once the note has it back.
void tst_NoteKeys::keyLetGoElsewhereIsForgotten()
{
    Qt::KeyboardModifiers held;
    sendStroke(QStringLiteral("+A"), held);
    QLineEdit elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    elsewhere.setFocus();
    QTRY_VERIFY(!f->text()->hasFocus());
    elsewhere.close();
    f->form->activateWindow();
    f->text()->setFocus();
    QTRY_VERIFY(f->text()->hasFocus());
    sendStroke(QStringLiteral("+Alt"), held);
    sendStroke(QStringLiteral("-Alt"), held);
    QVERIFY(f->noteMenu()->isVisible());
}

void tst_NoteKeys::clearCanBeUndone()
{
    send(QEvent::KeyPress, Qt::Key_Delete, Qt::ShiftModifier);
    send(QEvent::KeyRelease, Qt::Key_Delete, Qt::ShiftModifier);
    QCOMPARE(f->text()->toPlainText(), QString());
    f->text()->undo();
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("Some text"));
}

void tst_NoteKeys::menuOpensAsTheNoteMenu()
{
    QVERIFY(seedList(f->store, { NoteRecord::build({ "Kept", "k" }) }));
    // The items as hiding to the tray leaves them.
    item("mnuHide")->setVisible(false);
    item("mnuRename")->setVisible(false);
    item("mnuClear")->setVisible(false);
    item("mnuShow")->setVisible(true);

    f->form->PopupFormMenu(30, 30);
    QMenu *menu = f->noteMenu();
    QVERIFY(menu->isVisible());
    QCOMPARE(visibleItems(),
        (QStringList {
            "mnuHide", "mnuNew", "mnuRecentAction", "mnuClear", "mnuRename", "Sep", "mnuClose" }));
    QCOMPARE(menu->defaultAction(), item("mnuHide"));
    QCOMPARE(menu->pos(), f->form->mapToGlobal(QPoint(2, 2)));
    // The keys stand beside their items.
    QCOMPARE(item("mnuHide")->shortcut(), QKeySequence(Qt::Key_F4));
    QCOMPARE(item("mnuClear")->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
}

void tst_NoteKeys::menuByKeyboard()
{
    QMenu *menu = f->noteMenu();

    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), item("mnuHide"));
    QTest::keyClick(menu, Qt::Key_Down);
    QCOMPARE(menu->activeAction(), item("mnuNew"));
    QTest::keyClick(menu, Qt::Key_Return);
    QCOMPARE(f->host.copiesStarted, 1);
    QVERIFY(!menu->isVisible());

    send(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
    send(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
    QVERIFY(menu->isVisible());
    QTest::keyClick(menu, Qt::Key_Escape);
    QVERIFY(!menu->isVisible());
    QTRY_COMPARE(QApplication::focusWidget(), f->text());
    QCOMPARE(f->host.copiesStarted, 1);
}

void tst_NoteKeys::menuItemsTakeEitherButton_data()
{
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::newRow("left") << Qt::LeftButton;
    QTest::newRow("right") << Qt::RightButton;
}

void tst_NoteKeys::menuItemsTakeEitherButton()
{
    QFETCH(Qt::MouseButton, button);
    f->form->PopupFormMenu(30, 30);
    QMenu *menu = f->noteMenu();
    QTest::mouseClick(menu, button, {}, menu->actionGeometry(item("mnuClear")).center());
    QCOMPARE(f->text()->toPlainText(), QString());
    QVERIFY(!menu->isVisible());
}

void tst_NoteKeys::menuStaysOnScreen()
{
    const QRect area = f->form->screen()->availableGeometry();
    // The note dragged into the bottom-right corner, mostly off the screen.
    f->form->move(area.right() - 20, area.bottom() - 10);
    f->form->PopupFormMenu(30, 30);
    const QRect menu = f->noteMenu()->geometry();
    QVERIFY2(area.contains(menu),
        qPrintable(QStringLiteral("menu at %1,%2 %3x%4")
                       .arg(menu.x())
                       .arg(menu.y())
                       .arg(menu.width())
                       .arg(menu.height())));
}

QTEST_MAIN(tst_NoteKeys)
#include "tst_notekeys.moc"
