#include "note/KeyTable.h"

#include <QTest>

using KeyTable::Action;

class tst_KeyTable : public QObject
{
    Q_OBJECT
private slots:
    void actionFor_data();
    void actionFor();
    void maskOf();
};

void tst_KeyTable::actionFor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mask");
    QTest::addColumn<Action>("action");

    // clang-format off
    QTest::newRow("F2")             << int(Qt::Key_F2)     << 0 << Action::NewNote;
    QTest::newRow("Ctrl+F2")        << int(Qt::Key_F2)     << 2 << Action::NewNote;
    QTest::newRow("F3")             << int(Qt::Key_F3)     << 0 << Action::Rename;
    QTest::newRow("Shift+F3")       << int(Qt::Key_F3)     << 1 << Action::Rename;
    QTest::newRow("Alt+F4 closes")  << int(Qt::Key_F4)     << 4 << Action::Close;
    QTest::newRow("F4 hides")       << int(Qt::Key_F4)     << 0 << Action::Hide;
    QTest::newRow("Shift+F4 hides") << int(Qt::Key_F4)     << 1 << Action::Hide;
    QTest::newRow("Ctrl+Alt+F4 hides") << int(Qt::Key_F4)  << 6 << Action::Hide;
    QTest::newRow("F5")             << int(Qt::Key_F5)     << 0 << Action::DefaultSize;
    QTest::newRow("Alt+F5")         << int(Qt::Key_F5)     << 4 << Action::DefaultSize;
    QTest::newRow("Alt")            << int(Qt::Key_Alt)    << 0 << Action::Menu;
    QTest::newRow("Shift+Alt")      << int(Qt::Key_Alt)    << 5 << Action::Menu;
    QTest::newRow("Shift then Alt reports Meta") << int(Qt::Key_Meta) << 1 << Action::Menu;
    QTest::newRow("Shift+Alt, Shift let go first: Meta") << int(Qt::Key_Meta) << 4 << Action::Menu;
    QTest::newRow("Shift+Del")      << int(Qt::Key_Delete) << 1 << Action::Clear;
    QTest::newRow("Del edits")      << int(Qt::Key_Delete) << 0 << Action::None;
    QTest::newRow("Ctrl+Shift+Del") << int(Qt::Key_Delete) << 3 << Action::None;
    QTest::newRow("Ctrl+A")         << int(Qt::Key_A)      << 2 << Action::SelectAll;
    QTest::newRow("Ctrl+Shift+A")   << int(Qt::Key_A)      << 3 << Action::None;
    QTest::newRow("Alt+A")          << int(Qt::Key_A)      << 4 << Action::None;
    QTest::newRow("F6")             << int(Qt::Key_F6)     << 0 << Action::None;
    // clang-format on
}

void tst_KeyTable::actionFor()
{
    QFETCH(int, key);
    QFETCH(int, mask);
    QFETCH(Action, action);
    QCOMPARE(KeyTable::actionFor(key, mask), action);
}

void tst_KeyTable::maskOf()
{
    QCOMPARE(KeyTable::maskOf(Qt::NoModifier), 0);
    QCOMPARE(KeyTable::maskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
    // The keypad and Meta modifiers are no part of the mask.
    QCOMPARE(KeyTable::maskOf(Qt::ControlModifier | Qt::KeypadModifier | Qt::MetaModifier), 2);
}

QTEST_GUILESS_MAIN(tst_KeyTable)
#include "tst_keytable.moc"
