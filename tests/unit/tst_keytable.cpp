// SPDX-License-Identifier: GPL-3.0-or-later
#include "note/KeyTable.h"

#include <QHash>
#include <QStringList>
#include <QTest>

using KeyTable::Action;

// Checks how key strokes become note actions, in two layers. The first is a plain lookup from a
// key and a modifier mask to an action, together with the making of that mask from Qt's modifiers.
// The second is the tracker, which is fed presses, releases and interruptions in order and gives
// an action only when a key is released. The order tests write such sequences as short strings,
// replay them while keeping the modifier state themselves, and compare the actions that come out.
class tst_KeyTable : public QObject
{
    Q_OBJECT
private slots:
    void actionFor_data();
    void actionFor();
    void maskOf();
    void keyOrders_data();
    void keyOrders();
};

void tst_KeyTable::actionFor_data()
{
    QTest::addColumn<int>("key");
    // The mask adds 1 for Shift, 2 for Ctrl and 4 for Alt, so 3 is Ctrl+Shift and 6 is Ctrl+Alt.
    QTest::addColumn<int>("mask");
    QTest::addColumn<Action>("action");

    // clang-format off
    QTest::newRow("F2")             << int(Qt::Key_F2)     << 0 << Action::NewNote;
    // F2, F3 and F5 keep their action when a modifier is held.
    QTest::newRow("Ctrl+F2")        << int(Qt::Key_F2)     << 2 << Action::NewNote;
    QTest::newRow("F3")             << int(Qt::Key_F3)     << 0 << Action::Rename;
    QTest::newRow("Shift+F3")       << int(Qt::Key_F3)     << 1 << Action::Rename;
    // F4 closes only with Alt alone, mask 4. With no modifier, with Shift or with Ctrl+Alt it
    // hides.
    QTest::newRow("Alt+F4 closes")  << int(Qt::Key_F4)     << 4 << Action::Close;
    QTest::newRow("F4 hides")       << int(Qt::Key_F4)     << 0 << Action::Hide;
    QTest::newRow("Shift+F4 hides") << int(Qt::Key_F4)     << 1 << Action::Hide;
    QTest::newRow("Ctrl+Alt+F4 hides") << int(Qt::Key_F4)  << 6 << Action::Hide;
    QTest::newRow("F5")             << int(Qt::Key_F5)     << 0 << Action::DefaultSize;
    QTest::newRow("Alt+F5")         << int(Qt::Key_F5)     << 4 << Action::DefaultSize;
    // Whether this release of Alt is a lone tap is Keys'.
    QTest::newRow("Alt")            << int(Qt::Key_Alt)    << 0 << Action::Menu;
    // Alt may arrive under either of two key values, and both have to lead to the menu.
    QTest::newRow("Alt with Shift reports Meta") << int(Qt::Key_Meta) << 4 << Action::Menu;
    // Clear needs Shift and nothing else: mask 1 matches, while 0 and 3 leave the key to the
    // editor.
    QTest::newRow("Shift+Del")      << int(Qt::Key_Delete) << 1 << Action::Clear;
    QTest::newRow("Del edits")      << int(Qt::Key_Delete) << 0 << Action::None;
    QTest::newRow("Ctrl+Shift+Del") << int(Qt::Key_Delete) << 3 << Action::None;
    // Another exact match: mask 2 selects all, but 3 and 4 do nothing.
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
    // Shift and Alt add up as 1 + 4.
    QCOMPARE(KeyTable::maskOf(Qt::ShiftModifier | Qt::AltModifier), 5);
    // The keypad and Meta modifiers are no part of the mask.
    QCOMPARE(KeyTable::maskOf(Qt::ControlModifier | Qt::KeypadModifier | Qt::MetaModifier), 2);
}

void tst_KeyTable::keyOrders_data()
{
    QTest::addColumn<QString>("events");
    // The expected names are joined by spaces in the order they happen; an empty string means that
    // no action may come out.
    QTest::addColumn<QString>("actions");

    // "+K" presses key K, "-K" lets it go, "click" is a mouse button (or a move by the window
    // manager), "away" the keyboard going to another window. The symbols come as X gives them:
    // with Shift held, 1 is "!" and Alt is Meta.
    // clang-format off
    QTest::newRow("Alt tapped")                     << "+Alt -Alt"                   << "menu";
    QTest::newRow("Alt tapped twice")               << "+Alt -Alt +Alt -Alt"         << "menu menu";
    // In this row and the next four, another modifier is held along with Alt, so it is no lone
    // tap, whichever key goes down or up first.
    QTest::newRow("Alt, Shift; Shift up first")     << "+Alt +Shift -Shift -Alt"     << "";
    QTest::newRow("Alt, Shift; Alt up first")       << "+Alt +Shift -Alt -Shift"     << "";
    QTest::newRow("Shift, Alt; Alt up first")       << "+Shift +Alt -Alt -Shift"     << "";
    QTest::newRow("Shift, Alt; Shift up first")     << "+Shift +Alt -Shift -Alt"     << "";
    QTest::newRow("Ctrl+Alt")                       << "+Ctrl +Alt -Alt -Ctrl"       << "";
    QTest::newRow("AltGr")                          << "+AltGr -AltGr"               << "";
    // The click comes between Alt's press and release, which makes it part of a mouse gesture and
    // not a tap.
    QTest::newRow("Alt held over a click")          << "+Alt click -Alt"             << "";
    QTest::newRow("a letter held over the tap")     << "+A +Alt -Alt -A"             << "";
    // Even the release of a key whose press was never seen spoils the tap, because it happens
    // while Alt is down.
    QTest::newRow("a key held from before let go")  << "+Alt -A -Alt"                << "";
    // A release without a press seen here gives nothing; the press belonged to another window.
    QTest::newRow("Alt pressed elsewhere")          << "-Alt"                        << "";
    // A spoiled tap must not spoil the next one: the first Alt gives nothing, the second the menu.
    QTest::newRow("a tap after a layout switch")    << "+Alt +Shift -Shift -Alt +Alt -Alt" << "menu";
    QTest::newRow("a tap after a drag")             << "+Alt click -Alt +Alt -Alt"   << "menu";
    // The release of A never arrives. Had the tracker gone on counting A as held, the tap would
    // fail as it does in the row with a letter held over it.
    QTest::newRow("a key let go elsewhere")         << "+A away +Alt -Alt"           << "menu";
    // A window manager's drag can keep Alt's release to itself.
    QTest::newRow("Alt let go unseen, then a tap")  << "+Alt click +Alt -Alt"        << "menu";
    // "!" pressed, "1" released: the same key all the same.
    QTest::newRow("Shift let go before 1, a tap")   << "+Shift +1 -Shift -1 +Alt -Alt" << "menu";
    QTest::newRow("Shift pressed over 1, a tap")    << "+1 +Shift -1 -Shift +Alt -Alt" << "menu";
    // A chord is what was held when its key went down.
    QTest::newRow("Shift+Del")                      << "+Shift +Del -Del -Shift"     << "clear";
    QTest::newRow("Shift+Del, Shift up first")      << "+Shift +Del -Shift -Del"     << "clear";
    // Del went down with mask 0, which has no action, though at its release the mask is 1 and
    // would mean clear.
    QTest::newRow("Del, Shift pressed over it")     << "+Del +Shift -Del -Shift"     << "";
    QTest::newRow("Ctrl+Shift+Del, mods up first")  << "+Ctrl +Shift +Del -Shift -Ctrl -Del" << "";
    // A is released with mask 0, so the action can only come from the mask 2 at its press.
    QTest::newRow("Ctrl+A, Ctrl up first")          << "+Ctrl +A -Ctrl -A"           << "all";
    // The reverse case: at A's release only Ctrl is held and the mask 2 would select all, but the
    // press had mask 3.
    QTest::newRow("Ctrl+Shift+A, Shift up first")   << "+Ctrl +Shift +A -Shift -A -Ctrl" << "";
    // Going by the release, F4 would have mask 0 and hide the note. The Alt let go in between must
    // not open the menu either.
    QTest::newRow("Alt+F4, Alt up first")           << "+Alt +F4 -Alt -F4"           << "close";
    QTest::newRow("Ctrl+Alt+F4")                    << "+Ctrl +Alt +F4 -F4 -Alt -Ctrl" << "hide";
    // F4 is pressed with mask 0 and released with mask 4; going by the release would close the
    // note instead of hiding it.
    QTest::newRow("F4, Alt pressed over it")        << "+F4 +Alt -F4 -Alt"           << "hide";
    QTest::newRow("F2 pressed elsewhere")           << "-F2"                         << "";
    QTest::newRow("F2 twice")                       << "+F2 -F2 +F2 -F2"             << "new new";
    // clang-format on
}

void tst_KeyTable::keyOrders()
{
    QFETCH(QString, events);
    QFETCH(QString, actions);

    struct Key
    {
        // Stays the same whether or not Shift is held, so a release can be matched to its press
        // even when the symbol has changed.
        quint32 code;
        int key;
        int shifted;
        // The bit this key adds to the mask while it is down, or 0 if it is no modifier in the
        // mask, as with AltGr.
        int mask;
    };
    // X's key codes on a US keyboard; the symbol each gives without and with Shift, and the
    // modifier it is.
    const QHash<QString, Key> keys {
        { "Shift", { 50, Qt::Key_Shift, Qt::Key_Shift, KeyTable::ShiftMask } },
        { "Ctrl", { 37, Qt::Key_Control, Qt::Key_Control, KeyTable::CtrlMask } },
        { "Alt", { 64, Qt::Key_Alt, Qt::Key_Meta, KeyTable::AltMask } },
        { "AltGr", { 108, Qt::Key_AltGr, Qt::Key_AltGr, 0 } },
        { "1", { 10, Qt::Key_1, Qt::Key_Exclam, 0 } },
        { "A", { 38, Qt::Key_A, Qt::Key_A, 0 } },
        { "Del", { 119, Qt::Key_Delete, Qt::Key_Delete, 0 } },
        { "F2", { 68, Qt::Key_F2, Qt::Key_F2, 0 } },
        { "F4", { 70, Qt::Key_F4, Qt::Key_F4, 0 } },
    };
    // Action::None has no name here, so it has to be filtered out before the lookup.
    const QHash<Action, QString> names { { Action::NewNote, "new" }, { Action::Rename, "rename" },
        { Action::Close, "close" }, { Action::Hide, "hide" }, { Action::DefaultSize, "size" },
        { Action::Menu, "menu" }, { Action::Clear, "clear" }, { Action::SelectAll, "all" } };

    KeyTable::Keys tracker;
    int mask = 0; // the modifiers held before each event
    QStringList seen;
    for (const QString &event : events.split(u' ')) {
        if (event == u"click") {
            // The mask stays as it is, because a click lets no key go. After "+Alt click", a
            // second "+Alt" therefore arrives with mask 4 already set.
            tracker.interrupted();
            continue;
        }
        if (event == u"away") {
            tracker.lost();
            // Releases now go to another window, so the held modifiers are forgotten here along
            // with the tracker's keys.
            mask = 0;
            continue;
        }
        // Stops at a misspelt key in a row; value() below would otherwise quietly return an empty
        // Key.
        QVERIFY2(keys.contains(event.mid(1)), qPrintable(event));
        const Key k = keys.value(event.mid(1));
        // The symbol follows the Shift state before the event. In "+Shift +1 -Shift -1" the press
        // of 1 gives "!" and its release "1", both with code 10.
        const KeyTable::Stroke stroke { k.code, mask & KeyTable::ShiftMask ? k.shifted : k.key,
            mask };
        if (event.startsWith(u'+')) {
            tracker.pressed(stroke);
            // Changed only after the stroke is passed on, so a modifier's own press does not yet
            // include it: "+Alt" carries mask 0 and "-Alt" mask 4.
            mask |= k.mask;
        } else {
            // Only releases are asked for an action; a press just gives the tracker something to
            // remember.
            const Action action = tracker.released(stroke);
            if (action != Action::None)
                seen << names.value(action);
            mask &= ~k.mask;
        }
    }
    // Compares the whole sequence, so an action that is extra, absent or out of order fails the
    // row.
    QCOMPARE(seen.join(u' '), actions);
}

// Key strokes are plain numbers here, so neither a window nor an X server is needed.
QTEST_GUILESS_MAIN(tst_KeyTable)
#include "tst_keytable.moc"
