// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/KeyTable.h"

#include <QHash>
#include <QTest>

using KeyTable::Action;

// Checks which action a key and its modifiers lead to, and when pressing and releasing Alt counts
// as a lone tap. The action table is a plain lookup without state. The tap tests play a string of
// events into one KeyTable::AltTap and count the releases it accepts, while the test itself keeps
// the modifier mask that goes with each event.
class tst_KeyTable : public QObject
{
    Q_OBJECT
private slots:
    void actionFor_data();
    void actionFor();
    void maskOf();
    void altTap_data();
    void altTap();
};

void tst_KeyTable::actionFor_data()
{
    // Key and mask are int columns, so the Qt::Key values below are cast: Qt Test wants the
    // streamed type to match the column's. In the mask Shift is 1, Ctrl 2 and Alt 4, and
    // combinations are their sum.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("mask");
    QTest::addColumn<Action>("action");

    // clang-format off
    QTest::newRow("F2")             << int(Qt::Key_F2)     << 0 << Action::NewNote;
    QTest::newRow("Ctrl+F2")        << int(Qt::Key_F2)     << 2 << Action::NewNote;
    QTest::newRow("F3")             << int(Qt::Key_F3)     << 0 << Action::Rename;
    QTest::newRow("Shift+F3")       << int(Qt::Key_F3)     << 1 << Action::Rename;
    // Only Alt by itself closes. Ctrl+Alt is 2 + 4 = 6, no exact match for 4, and so hides like
    // the other F4 rows.
    QTest::newRow("Alt+F4 closes")  << int(Qt::Key_F4)     << 4 << Action::Close;
    QTest::newRow("F4 hides")       << int(Qt::Key_F4)     << 0 << Action::Hide;
    QTest::newRow("Shift+F4 hides") << int(Qt::Key_F4)     << 1 << Action::Hide;
    QTest::newRow("Ctrl+Alt+F4 hides") << int(Qt::Key_F4)  << 6 << Action::Hide;
    QTest::newRow("F5")             << int(Qt::Key_F5)     << 0 << Action::DefaultSize;
    QTest::newRow("Alt+F5")         << int(Qt::Key_F5)     << 4 << Action::DefaultSize;
    // Whether this release of Alt is a lone tap is AltTap's.
    QTest::newRow("Alt")            << int(Qt::Key_Alt)    << 0 << Action::Menu;
    QTest::newRow("Alt with Shift reports Meta") << int(Qt::Key_Meta) << 4 << Action::Menu;
    // Delete needs exactly Shift: with no modifier it stays an editing key, and with Ctrl added (1
    // + 2 = 3) it does nothing here.
    QTest::newRow("Shift+Del")      << int(Qt::Key_Delete) << 1 << Action::Clear;
    QTest::newRow("Del edits")      << int(Qt::Key_Delete) << 0 << Action::None;
    QTest::newRow("Ctrl+Shift+Del") << int(Qt::Key_Delete) << 3 << Action::None;
    // Select all needs exactly Ctrl, so both Ctrl+Shift and Alt give no action.
    QTest::newRow("Ctrl+A")         << int(Qt::Key_A)      << 2 << Action::SelectAll;
    QTest::newRow("Ctrl+Shift+A")   << int(Qt::Key_A)      << 3 << Action::None;
    QTest::newRow("Alt+A")          << int(Qt::Key_A)      << 4 << Action::None;
    QTest::newRow("F6")             << int(Qt::Key_F6)     << 0 << Action::None;
    // The zoom's keys are no row of the table.
    QTest::newRow("Ctrl+Plus")      << int(Qt::Key_Plus)   << 2 << Action::None;
    QTest::newRow("Ctrl+Shift+Plus") << int(Qt::Key_Plus)  << 3 << Action::None;
    QTest::newRow("Ctrl+=")         << int(Qt::Key_Equal)  << 2 << Action::None;
    QTest::newRow("Ctrl+Minus")     << int(Qt::Key_Minus)  << 2 << Action::None;
    QTest::newRow("Ctrl+0")         << int(Qt::Key_0)      << 2 << Action::None;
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

void tst_KeyTable::altTap_data()
{
    QTest::addColumn<QString>("events");
    // The number of taps over the whole string, not just at its last event.
    QTest::addColumn<int>("taps");

    // "+K" presses key K, "-K" lets it go, "click" is a mouse button (or a move by the window
    // manager), "away" the keyboard going to another window. Shift held with Alt turns Alt into
    // Meta, as X reports it.
    // clang-format off
    QTest::newRow("Alt tapped")                     << "+Alt -Alt"                   << 1;
    QTest::newRow("Alt tapped twice")               << "+Alt -Alt +Alt -Alt"         << 2;
    // The four orders of pressing and releasing Alt and Shift must all give no tap, whichever of
    // the two goes up last.
    QTest::newRow("Alt, Shift; Shift up first")     << "+Alt +Shift -Shift -Alt"     << 0;
    QTest::newRow("Alt, Shift; Alt up first")       << "+Alt +Shift -Meta -Shift"    << 0;
    QTest::newRow("Shift, Alt; Alt up first")       << "+Shift +Meta -Meta -Shift"   << 0;
    QTest::newRow("Shift, Alt; Shift up first")     << "+Shift +Meta -Shift -Alt"    << 0;
    QTest::newRow("Ctrl+Alt")                       << "+Ctrl +Alt -Alt -Ctrl"       << 0;
    QTest::newRow("Alt+F4")                         << "+Alt +F4 -F4 -Alt"           << 0;
    QTest::newRow("Alt+drag")                       << "+Alt click -Alt"             << 0;
    QTest::newRow("a letter held over the tap")     << "+A +Alt -Alt -A"             << 0;
    // The press of A was never seen, yet its release between Alt's press and release is enough to
    // spoil the tap.
    QTest::newRow("a key held from before let go")  << "+Alt -A -Alt"                << 0;
    // A release without a press seen here is no tap: Alt may have been used in the window that had
    // the keyboard before.
    QTest::newRow("Alt pressed elsewhere")          << "-Alt"                        << 0;
    QTest::newRow("AltGr")                          << "+AltGr -AltGr"               << 0;
    QTest::newRow("a tap after a layout switch")    << "+Alt +Shift -Shift -Alt +Alt -Alt" << 1;
    QTest::newRow("a tap after a drag")             << "+Alt click -Alt +Alt -Alt"   << 1;
    QTest::newRow("a key let go elsewhere")         << "+A away +Alt -Alt"           << 1;
    // A window manager's drag can keep Alt's release to itself.
    QTest::newRow("Alt let go unseen, then a tap")  << "+Alt click +Alt -Alt"        << 1;
    // clang-format on
}

void tst_KeyTable::altTap()
{
    QFETCH(QString, events);
    QFETCH(int, taps);

    const QHash<QString, int> keys { { "Alt", Qt::Key_Alt }, { "Meta", Qt::Key_Meta },
        { "Shift", Qt::Key_Shift }, { "Ctrl", Qt::Key_Control }, { "AltGr", Qt::Key_AltGr },
        { "F4", Qt::Key_F4 }, { "A", Qt::Key_A } };
    // Alt and Meta share one bit, so Alt pressed as Alt and let go as Meta still clears it. Keys
    // missing here, such as F4 and AltGr, give 0 and leave the mask alone.
    const QHash<int, int> modifierMask { { Qt::Key_Alt, KeyTable::AltMask },
        { Qt::Key_Meta, KeyTable::AltMask }, { Qt::Key_Shift, KeyTable::ShiftMask },
        { Qt::Key_Control, KeyTable::CtrlMask } };

    KeyTable::AltTap tap;
    int mask = 0; // the modifiers held before each event, as X reports them
    int seen = 0;
    // Empty parts are kept, so a doubled space in a row fails the key check below instead of
    // passing unnoticed.
    for (const QString &event : events.split(u' ')) {
        if (event == u"click") {
            // The mask stays as it is, because a click does not let go of the modifiers held.
            tap.interrupted();
            continue;
        }
        if (event == u"away") {
            // Releases in another window are not reported here, so both the tap and the held
            // modifiers start afresh.
            tap.reset();
            mask = 0;
            continue;
        }
        const int key = keys.value(event.mid(1));
        // value() gives 0 for a name missing from the table, which catches a misspelt event.
        QVERIFY2(key, qPrintable(event));
        if (event.startsWith(u'+')) {
            // The call comes before the mask changes. For "+Alt -Alt" the press is passed with 0
            // and the release with 4, as the release still counts Alt as held.
            tap.pressed(key, mask);
            // When Alt's release went unseen, the next press arrives with 4 already set, and
            // setting the bit again changes nothing.
            mask |= modifierMask.value(key);
        } else {
            if (tap.released(key, mask))
                ++seen;
            mask &= ~modifierMask.value(key);
        }
    }
    // Comparing the count after the last event also catches a tap reported too early or twice.
    QCOMPARE(seen, taps);
}

QTEST_GUILESS_MAIN(tst_KeyTable)
#include "tst_keytable.moc"
