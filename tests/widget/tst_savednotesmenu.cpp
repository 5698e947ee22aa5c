// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteFixture.h"
#include "SeededList.h"

#include "note/SavedNotesMenu.h"
#include "note/StoreWait.h"
#include "note/TrayBridge.h"
#include "savednotes/NoteRecord.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <functional>

// Something done to the note, by the user or by others, with what it checks on the way.
using NoteStep = std::function<void(NoteFixture &)>;
Q_DECLARE_METATYPE(NoteStep)

namespace {

// A piece of work that meets a store another program holds: how the note comes to it, what the
// note shows while it waits, and what the work did once the store is free.
struct BusyWork
{
    // The store is held from before the note starts, else from when the work is asked for.
    bool atStart = false;
    NoteStep start;
    NoteStep ask {};
    qsizetype messagesWhileWaiting = 0;
    NoteStep whileWaiting {};
    std::function<void(NoteFixture &, StoreWait &)> onceFree;
};

QLabel *busyNotice(NoteFixture &note)
{
    return note.form->findChild<QLabel *>(QStringLiteral("noticeLine"));
}

// The next try finds the store free: the work is done, and the note says it waits no longer.
void goesThroughOnceFree(NoteFixture &note, StoreWait &wait)
{
    wait.retryNow();
    QVERIFY(!wait.isWaiting());
    QLabel *notice = busyNotice(note);
    QVERIFY(!notice->isVisible() || !notice->text().contains(QLatin1String("busy")));
    QVERIFY(note.host.messages.size() <= 1);
}

} // namespace

Q_DECLARE_METATYPE(BusyWork)

// The note window's side of the saved-notes list: the submenu, its items, the reopen step and
// saving on close, against the in-memory store.
class tst_SavedNotesMenu : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void submenu_data();
    void submenu();
    void submenuFollowsTheStore_data();
    void submenuFollowsTheStore();
    void itemsTellTheStartOfTheirText();
    void toolTipFollowsTheKeyboard();
    void typingMovesToTheNextTitle_data();
    void typingMovesToTheNextTitle();
    void deleteAllAsksFirst_data();
    void deleteAllAsksFirst();
    void deleteAllThenUndo_data();
    void deleteAllThenUndo();
    void deleteWithoutACopyDoesNotHappen();
    void choosingANoteHandsItOver();
    void copyThatCannotStartIsTold_data();
    void copyThatCannotStartIsTold();
    void reopenedNoteTakesItsTitleAndText();
    void olderRecordIsAnnouncedBeforeTheWindowShows();
    void anUnreadableListIsToldUnlessARescueFollows_data();
    void anUnreadableListIsToldUnlessARescueFollows();
    void closeSaves_data();
    void closeSaves();
    void unsavedNoteStaysOpen_data();
    void unsavedNoteStaysOpen();
    void endAskedAgainTriesTheSave_data();
    void endAskedAgainTriesTheSave();
    void refusedCloseBringsAHiddenNoteBack_data();
    void refusedCloseBringsAHiddenNoteBack();
    void aSaveRequestMarksTheNoteUntilTheUserClosesIt_data();
    void aSaveRequestMarksTheNoteUntilTheUserClosesIt();
    void busyStoreWaits_data();
    void busyStoreWaits();

private:
    void seed(const QStringList &records);
    QStringList itemTexts() const;
    QStringList menuItems() const;
    QMenu *openSavedNotesByKeyboard();

    // Made afresh for every test function and every data row, so no store content, host message or
    // setting carries over from one row to the next.
    std::unique_ptr<NoteFixture> f;
};

// Qt Test calls this before each test function and each data row. The window is built but not
// started: tests that need it up call startUp() themselves, after they have filled the store.
void tst_SavedNotesMenu::init()
{
    f = std::make_unique<NoteFixture>();
}

// Destroys the window here rather than when the next init() replaces it, so the old and the new
// window never exist together.
void tst_SavedNotesMenu::cleanup()
{
    f.reset();
}

// Makes the given records the whole list, numbered from 1; seed({}) leaves a count of 0. QVERIFY
// returns from the function it stands in, so this helper has to be void, and tests that want to
// stop at once on failure call seedList() in a QVERIFY of their own.
void tst_SavedNotesMenu::seed(const QStringList &records)
{
    QVERIFY(seedList(f->store, records));
}

// Separators come out as "-", so positions here match those in actions(): 0 is Delete All, 1 the
// separator, and record n stands at n + 1. That is why tests take mid(2) for the titles and at(3)
// for record 2.
QStringList tst_SavedNotesMenu::itemTexts() const
{
    QStringList texts;
    for (QAction *a : f->savedNotes()->actions())
        texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return texts;
}

// Only the fixed part of the submenu is added, without the notes' titles. Two results can then be
// compared across a change of the list, as deleteAllThenUndo() does with three notes before and
// four after.
QStringList tst_SavedNotesMenu::menuItems() const
{
    QStringList items;
    for (QAction *a : f->noteMenu()->actions())
        items << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return items << itemTexts().mid(0, SavedNotesMenu::FirstNoteItem);
}

// The note menu popped up with the note active, and its saved-notes submenu opened by the
// keyboard; the note menu comes back.
QMenu *tst_SavedNotesMenu::openSavedNotesByKeyboard()
{
    f->form->activateWindow();
    if (!QTest::qWaitForWindowActive(f->form.get()))
        return nullptr;
    f->form->PopupFormMenu(30, 30);
    QMenu *menu = f->noteMenu();
    if (!menu->isVisible())
        return nullptr;
    menu->setActiveAction(f->savedNotes()->menuAction());
    QTest::keyClick(menu, Qt::Key_Right);
    return QTest::qWaitFor([this] { return f->savedNotes()->isVisible(); }) ? menu : nullptr;
}

// Both records are in the store in every row; only the count differs. An invalid QVariant means
// that the "Notes" key is not written at all, which is a different case from a stored 0.
void tst_SavedNotesMenu::submenu_data()
{
    QTest::addColumn<QVariant>("count");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("titles");

    QTest::newRow("empty list: hidden") << QVariant(0) << false << QStringList {};
    QTest::newRow("count absent: hidden") << QVariant() << false << QStringList {};
    QTest::newRow("two notes, oldest first")
        << QVariant(2) << true << QStringList { "First", "Second" };
    // A lost count is never read as 0: the menu lists every record there is.
    QTest::newRow("lost count below 0: every record")
        << QVariant(-3) << true << QStringList { "First", "Second" };
}

void tst_SavedNotesMenu::submenu()
{
    QFETCH(QVariant, count);
    QFETCH(bool, shown);
    QFETCH(QStringList, titles);
    f->store.set(qint16(1), NoteRecord::build({ "First", "one" }));
    f->store.set(qint16(2), NoteRecord::build({ "Second", "two" }));
    if (count.isValid())
        f->store.set("Notes", count);

    f->form->UnloadRecentItem();
    f->form->LoadRecentItem();
    QCOMPARE(f->savedNotes()->menuAction()->isVisible(), shown);
    QCOMPARE(itemTexts().mid(2), titles);
    QCOMPARE(itemTexts().at(1), QStringLiteral("-"));
    QCOMPARE(f->form->intNotes, qint16(titles.size()));
}

void tst_SavedNotesMenu::submenuFollowsTheStore_data()
{
    QTest::addColumn<NoteStep>("setUp");
    QTest::addColumn<NoteStep>("open");
    QTest::newRow("the note's menu")
        << NoteStep([](NoteFixture &) {}) << NoteStep([](NoteFixture &note) {
               note.form->PopupFormMenu(30, 30);
               QVERIFY(note.noteMenu()->isVisible());
               note.noteMenu()->hide();
           });
    QTest::newRow("the tray's menu, the note hidden")
        << NoteStep([](NoteFixture &note) { note.form->mnuHide_Click(); })
        << NoteStep([](NoteFixture &note) {
               note.tray.calls.clear();
               note.tray.click(TrayBridge::RightButtonUp);
               QCOMPARE(note.tray.calls, QStringList { "ShowTrayMenu:2:mnuShow" });
           });
}

// Other notes change the list while this one is open: each opening of the menu reads it anew.
void tst_SavedNotesMenu::submenuFollowsTheStore()
{
    QFETCH(NoteStep, setUp);
    QFETCH(NoteStep, open);
    // Up, with the list read once after the first paint.
    QSignalSpy shown(f->form.get(), &frmMain::shownOnScreen);
    f->startUp();
    QVERIFY(shown.count() || shown.wait());
    setUp(*f);

    struct Listed
    {
        QStringList records;
        QStringList items;
    };
    const Listed steps[] = {
        { {}, {} },
        { { NoteRecord::build({ "Salt & pepper", "x" }) }, { "Salt && pepper" } },
        { { NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }) }, { "A", "B" } },
        { {}, {} },
    };
    for (const Listed &step : steps) {
        seed(step.records);
        open(*f);
        QCOMPARE(itemTexts().mid(SavedNotesMenu::FirstNoteItem), step.items);
        QCOMPARE(itemTexts().size(), SavedNotesMenu::FirstNoteItem + step.items.size());
        QCOMPARE(f->savedNotes()->menuAction()->isVisible(), !step.items.isEmpty());
    }
}

// Each item's tool tip shows the start of its note's text as it stands, never read as markup.
void tst_SavedNotesMenu::itemsTellTheStartOfTheirText()
{
    // The pointer or the keyboard coming to each item in turn.
    const auto hoverAll = [this] {
        for (QAction *item : f->savedNotes()->actions())
            emit f->savedNotes()->hovered(item);
    };
    const QString phone = QStringLiteral("<b>Phone</b>  Anna:\t0171 &amp; 555\n\n<i>cake");
    seed({ NoteRecord::build({ "16.12.26 - 09:30", phone }),
        NoteRecord::build({ "Empty", "\n\n" }) });
    f->startUp();
    f->form->LoadRecentItem();
    hoverAll();
    const QList<QAction *> items = f->savedNotes()->actions();

    const QString tip = items.at(2)->toolTip();
    // A tool tip is shown as markup when it looks like markup; this one shows the text literally.
    QVERIFY(Qt::mightBeRichText(tip));
    QTextDocument shown;
    shown.setHtml(tip);
    QCOMPARE(shown.toPlainText(), QStringLiteral("<b>Phone</b> Anna: 0171 &amp; 555\n<i>cake"));
    // No tip of its own for a note of empty lines: an action's tool tip is then its text.
    QCOMPARE(items.at(3)->toolTip(), items.at(3)->text());

    // Another note changed the list meanwhile: the tips follow with the titles.
    seed({ NoteRecord::build({ "16.12.26 - 09:30", QStringLiteral("other text") }) });
    f->form->LoadRecentItem();
    hoverAll();
    shown.setHtml(f->savedNotes()->actions().at(2)->toolTip());
    QCOMPARE(shown.toPlainText(), QStringLiteral("other text"));

    // ... and between the menu's reading of the list and the item's tip: an item is never given
    // the tip of a note it does not name.
    seed({ NoteRecord::build({ "A", QStringLiteral("a's text") }) });
    f->form->LoadRecentItem();
    seed({ NoteRecord::build({ "Another title", QStringLiteral("another note's text") }) });
    hoverAll();
    QAction *stale = f->savedNotes()->actions().at(2);
    QCOMPARE(stale->text(), QStringLiteral("A"));
    QCOMPARE(stale->toolTip(), stale->text());
}

void tst_SavedNotesMenu::toolTipFollowsTheKeyboard()
{
    seed({ NoteRecord::build({ "A", "first note" }), NoteRecord::build({ "B", "second note" }) });
    f->startUp();
    // Well away from the menu, which shows the tip under the pointer itself.
    QCursor::setPos(f->form->screen()->geometry().bottomRight() - QPoint(5, 5));
    QMenu *menu = openSavedNotesByKeyboard();
    QVERIFY(menu);
    // From Delete All down to the first note, past the separator.
    f->savedNotes()->setActiveAction(f->savedNotes()->actions().at(0));
    QTest::keyClick(f->savedNotes(), Qt::Key_Down);
    QCOMPARE(f->savedNotes()->activeAction(), f->savedNotes()->actions().at(2));
    QTRY_VERIFY(QToolTip::isVisible());
    QTRY_COMPARE(QToolTip::text(), f->savedNotes()->actions().at(2)->toolTip());
    QTest::keyClick(f->savedNotes(), Qt::Key_Down);
    QTRY_COMPARE(QToolTip::text(), f->savedNotes()->actions().at(3)->toolTip());
    menu->hide();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void tst_SavedNotesMenu::typingMovesToTheNextTitle_data()
{
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("active");
    // Each key is a letter typed, "Shift+x", "Ctrl+x", "Down", "Space", or a pause in ms.
    // clang-format off
    QTest::newRow("a letter: the first title with it")   << "a"             << "Apple";
    QTest::newRow("any case")                            << "Shift+A"       << "Apple";
    QTest::newRow("the same letter again: the next one") << "a a"           << "apricot";
    QTest::newRow("and round to the first")              << "a a a"         << "Apple";
    QTest::newRow("letters in a moment: one word")       << "b l"           << "Blue & Green";
    QTest::newRow("a word that stays on its item")       << "b a n"         << "Banana";
    QTest::newRow("a word with a space in it")           << "b l u e Space &" << "Blue & Green";
    QTest::newRow("after a pause: a new word")           << "b 1500 c"      << "Cherry";
    QTest::newRow("no title starts so: no move")         << "c h x"         << "Cherry";
    QTest::newRow("nothing starts so")                   << "z"             << "";
    QTest::newRow("the other items too")                 << "d"             << "Delete All Saved Notes";
    QTest::newRow("a letter after the arrows")           << "Down Down Down a" << "apricot";
    QTest::newRow("a chord is the menu's")               << "Ctrl+a"        << "";
    QTest::newRow("a space first is the menu's")         << "Space"         << "";
    // clang-format on
}

// Typed letters move the keyboard as in a list view; the menu's own keys stay.
void tst_SavedNotesMenu::typingMovesToTheNextTitle()
{
    QFETCH(QString, keys);
    QFETCH(QString, active);
    seed({ NoteRecord::build({ "Apple", "1" }), NoteRecord::build({ "Banana", "2" }),
        NoteRecord::build({ "apricot", "3" }), NoteRecord::build({ "Cherry", "4" }),
        NoteRecord::build({ "Blue & Green", "5" }) });
    f->startUp();
    QMenu *menu = openSavedNotesByKeyboard();
    QVERIFY(menu);
    f->savedNotes()->setActiveAction(nullptr);

    quint64 time = 10000;
    for (const QString &k : keys.split(u' ')) {
        bool pause = false;
        const int ms = k.toInt(&pause);
        if (pause) {
            time += ms;
            continue;
        }
        const QKeySequence sequence(k == QLatin1String("&") ? QStringLiteral("Shift+7") : k);
        const QKeyCombination combination = sequence[0];
        QString text = k == QLatin1String("Space")  ? QStringLiteral(" ")
            : k == QLatin1String("&")               ? QStringLiteral("&")
            : k.size() == 1                         ? k
            : k.startsWith(QLatin1String("Shift+")) ? k.right(1).toUpper()
                                                    : QString();
        if (combination.keyboardModifiers() & Qt::ControlModifier)
            text = QString();
        time += 100;
        QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers(), text);
        press.setTimestamp(time);
        QApplication::sendEvent(f->savedNotes(), &press);
        if (!f->savedNotes()->isVisible())
            break;
    }
    QAction *now = f->savedNotes()->activeAction();
    QCOMPARE(
        now ? now->text().replace(QStringLiteral("&&"), QStringLiteral("&")) : QString(), active);
    menu->hide();
}

// Either answer leaves the records themselves in place; deleting changes only the count, from 2 to
// 0.
void tst_SavedNotesMenu::deleteAllAsksFirst_data()
{
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("countAfter");
    QTest::newRow("yes empties the list") << true << 0;
    QTest::newRow("no keeps it") << false << 2;
}

void tst_SavedNotesMenu::deleteAllAsksFirst()
{
    QFETCH(bool, yes);
    QFETCH(int, countAfter);
    seed({ NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }) });
    f->host.answer = yes ? NoteHost::Answer::Yes : NoteHost::Answer::No;
    f->form->LoadRecentItem();
    f->savedNotes()->actions().at(0)->trigger();
    QCOMPARE(
        f->host.messages, QStringList { "Plinnet: Are you sure you want to delete all notes?" });
    QCOMPARE(f->store.get("Notes").toInt(), countAfter);
    QVERIFY(f->store.get(qint16(2)).isValid()); // the records stay
}

void tst_SavedNotesMenu::deleteAllThenUndo_data()
{
    QTest::addColumn<bool>("byMouse");
    QTest::newRow("the Undo link, clicked") << true;
    QTest::newRow("Ctrl+Z in the text") << false;
}

void tst_SavedNotesMenu::deleteAllThenUndo()
{
    QFETCH(bool, byMouse);
    const QStringList records = { NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }),
        NoteRecord::build({ "C", "c" }) };
    seed(records);
    f->startUp();
    QVERIFY(QTest::qWaitForWindowActive(f->form.get()));
    f->text()->setFocus();
    f->text()->setPlainText(QStringLiteral("typing"));
    f->form->LoadRecentItem();
    const QStringList before = menuItems();

    f->savedNotes()->actions().at(0)->trigger();
    QCOMPARE(f->store.get("Notes").toInt(), 0);
    // Another note saves while the offer shows: the deleted ones come back after it.
    QVERIFY(seedList(f->store, { NoteRecord::build({ "D", "d" }) }));
    auto *notice = f->form->findChild<QLabel *>(QStringLiteral("noticeLine"));
    auto *undo = f->form->findChild<QLabel *>(QStringLiteral("noticeAction"));
    QVERIFY(notice->isVisible() && undo->isVisible());
    QVERIFY2(notice->text().contains(QLatin1String("3")), qPrintable(notice->text()));
    QVERIFY(f->text()->hasFocus());

    if (byMouse) {
        // The link runs on the click's release, the way links do.
        QTest::mouseClick(undo, Qt::LeftButton, {},
            QPoint(
                undo->fontMetrics().horizontalAdvance(QStringLiteral("Un")), undo->height() / 2));
    } else {
        // A modifier alone leaves the offer where it is.
        QTest::keyPress(f->text(), Qt::Key_Control);
        QVERIFY(undo->isVisible());
        QTest::keyClick(f->text(), Qt::Key_Z, Qt::ControlModifier);
    }
    QCOMPARE(f->store.get("Notes").toInt(), 4);
    for (int i = 0; i < records.size(); ++i)
        QCOMPARE(f->store.get(qint16(i + 2)).toString(), records.at(i));
    QVERIFY(f->store.deletedLists.isEmpty());
    QVERIFY(!undo->isVisible());
    QVERIFY2(
        notice->text().contains(QLatin1String("3 notes are back")), qPrintable(notice->text()));
    // The key was the offer's, not the text's, and the text kept the keyboard.
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("typing"));
    QVERIFY(f->text()->hasFocus());
    f->form->LoadRecentItem();
    QCOMPARE(menuItems(), before);
    QCOMPARE(itemTexts().mid(SavedNotesMenu::FirstNoteItem), (QStringList { "D", "A", "B", "C" }));
}

void tst_SavedNotesMenu::deleteWithoutACopyDoesNotHappen()
{
    seed({ NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }) });
    f->store.failCopies = true;
    f->form->LoadRecentItem();
    f->savedNotes()->actions().at(0)->trigger();
    QCOMPARE(f->store.get("Notes").toInt(), 2);
    QCOMPARE(f->host.messages.size(), 2);
    QVERIFY2(f->host.messages.at(1).contains(QLatin1String("still in the list")),
        qPrintable(f->host.messages.at(1)));
    QVERIFY(!f->form->findChild<QLabel *>(QStringLiteral("noticeLine"))->isVisible());
}

void tst_SavedNotesMenu::choosingANoteHandsItOver()
{
    seed({ NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }) });
    f->form->LoadRecentItem();
    f->savedNotes()->actions().at(3)->trigger(); // the item of record 2
    QCOMPARE(f->store.get("IsNew").toInt(), 2);
    QCOMPARE(f->host.copiesStarted, 1);
    QVERIFY(f->host.messages.isEmpty());
    QCOMPARE(f->store.get("Notes").toInt(), 2); // the new copy takes it out, not this one
}

void tst_SavedNotesMenu::copyThatCannotStartIsTold_data()
{
    QTest::addColumn<NoteStep>("startCopy");
    QTest::newRow("F2, a new note")
        << NoteStep([](NoteFixture &note) { QTest::keyClick(note.text(), Qt::Key_F2); });
    QTest::newRow("a saved note chosen") << NoteStep([](NoteFixture &note) {
        QVERIFY(seedList(note.store, { NoteRecord::build({ "A", "a" }) }));
        note.form->LoadRecentItem();
        note.savedNotes()->actions().at(SavedNotesMenu::FirstNoteItem)->trigger();
    });
}

void tst_SavedNotesMenu::copyThatCannotStartIsTold()
{
    QFETCH(NoteStep, startCopy);
    f->host.startSucceeds = false;
    f->startUp();
    startCopy(*f);
    QCOMPARE(f->host.copiesStarted, 1);
    QCOMPARE(f->host.messages,
        QStringList {
            "Plinnet: A new note could not be started. /nowhere/plinnet does not exist." });
    // Nobody took the saved note: the next note to start is a new one.
    QCOMPARE(f->store.get("IsNew").toInt(), 0);
    QVERIFY(f->form->isVisible());
}

void tst_SavedNotesMenu::reopenedNoteTakesItsTitleAndText()
{
    seed({ NoteRecord::build({ "A", "a" }), NoteRecord::build({ "  Bee", "\n line\n" }),
        NoteRecord::build({ "C", "c" }) });
    f->store.set("IsNew", 2);
    f->startUp();
    QCOMPARE(f->title()->text(), QStringLiteral("Bee"));
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("\n line\n"));
    QCOMPARE(f->form->intReopen, qint16(2));
    QVERIFY(f->host.clockReads.isEmpty());
    // It leaves the list once the window is up.
    QTRY_COMPARE(f->store.get("Notes").toInt(), 2);
    QCOMPARE(f->store.get("IsNew").toInt(), 0);
    QTRY_COMPARE(itemTexts().mid(2), (QStringList { "A", "C" }));
}

// A record without the form NoteRecord::build() gives it is taken whole as the text, under a fixed
// title.
void tst_SavedNotesMenu::olderRecordIsAnnouncedBeforeTheWindowShows()
{
    seed({ QStringLiteral("an old short note") });
    f->store.set("IsNew", 1);
    // Begins as true so that the test also fails if the message never comes and the callback never
    // runs.
    bool visibleDuringMessage = true;
    f->host.onMessage = [&] { visibleDuringMessage = f->form->isVisible(); };
    f->startUp();
    QCOMPARE(f->host.messages,
        QStringList { "Plinnet old version text: This is text of old version of the program. "
                      "Save it so as you want." });
    QVERIFY(!visibleDuringMessage);
    QVERIFY(f->form->isVisible());
    QCOMPARE(f->title()->text(), QStringLiteral("OLD VERSION TEXT"));
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("an old short note"));
}

void tst_SavedNotesMenu::anUnreadableListIsToldUnlessARescueFollows_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::newRow("the store fails") << false;
    // The rescue that follows once the window is up says what became of the notes.
    QTest::newRow("the store is damaged") << true;
}

void tst_SavedNotesMenu::anUnreadableListIsToldUnlessARescueFollows()
{
    QFETCH(bool, damaged);
    seed({ NoteRecord::build({ "A", "a" }) });
    f->store.set("IsNew", 1);
    f->store.failWrites = true;
    f->store.damaged = damaged;
    f->startUp();
    QVERIFY(f->form->isVisible());
    QCOMPARE(f->text()->toPlainText(), QString());
    if (damaged) {
        QCOMPARE(f->host.messages, QStringList());
    } else {
        QCOMPARE(f->host.messages.size(), 1);
        QVERIFY2(f->host.messages.first().contains(QLatin1String("could not be read")),
            qPrintable(f->host.messages.first()));
    }
}

void tst_SavedNotesMenu::closeSaves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("text is saved unchanged") << "  note \n" << 1;
    QTest::newRow("only spaces: nothing") << "     " << 0;
    QTest::newRow("empty: nothing") << "" << 0;
}

void tst_SavedNotesMenu::closeSaves()
{
    QFETCH(QString, text);
    QFETCH(int, count);
    f->startUp();
    f->text()->setPlainText(text);
    QVERIFY(f->form->Form_QueryUnload());
    QCOMPARE(f->store.get("Notes").toInt(), count);
    if (count)
        QCOMPARE(
            f->store.get(qint16(1)).toString(), NoteRecord::build({ "27.01.03 - 21:05", text }));
}

void tst_SavedNotesMenu::unsavedNoteStaysOpen_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<QString>("told");
    QTest::newRow("store cannot be written") << false << "disk full";
    // Record numbers are qint16, so 32767 is the last one and there is no number left for another
    // note.
    QTest::newRow("list is full") << true << "32767";
}

void tst_SavedNotesMenu::unsavedNoteStaysOpen()
{
    QFETCH(bool, full);
    QFETCH(QString, told);
    f->startUp();
    f->text()->setPlainText(QStringLiteral("precious"));
    if (full)
        f->store.set("Notes", 32767);
    else
        f->store.failWrites = true;

    // A QCloseEvent starts out accepted, so isAccepted() is false only if the form refused it.
    // sendEvent() delivers it at once, which lets the checks follow directly.
    QCloseEvent close;
    QApplication::sendEvent(f->form.get(), &close);
    QVERIFY(!close.isAccepted());
    QVERIFY(f->form->isVisible());
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("precious"));
    QCOMPARE(f->host.messages.size(), 1);
    QVERIFY2(f->host.messages.at(0).contains(told), qPrintable(f->host.messages.at(0)));
}

namespace {

// A close that cannot save, reached at once or once another program lets go of the store: both
// meet the write that fails the same way. whileWaiting is done while the close waits.
void closeFailingToSave(
    NoteFixture &note, bool storeWasBusy, const NoteStep &closes, const NoteStep &whileWaiting = {})
{
    if (!storeWasBusy) {
        note.store.failWrites = true;
        closes(note);
        return;
    }
    note.store.busy = true;
    closes(note);
    auto *wait = note.form->findChild<StoreWait *>();
    QVERIFY(wait->isWaiting());
    QCOMPARE(note.host.messages.size(), 0);
    if (whileWaiting)
        whileWaiting(note);
    note.store.busy = false;
    note.store.failWrites = true;
    wait->retryNow();
}

} // namespace

void tst_SavedNotesMenu::endAskedAgainTriesTheSave_data()
{
    QTest::addColumn<bool>("storeWasBusy");
    QTest::newRow("ended from outside") << false;
    QTest::newRow("ended from outside, the store busy at first") << true;
}

void tst_SavedNotesMenu::endAskedAgainTriesTheSave()
{
    QFETCH(bool, storeWasBusy);
    f->startUp();
    f->text()->setPlainText(QStringLiteral("precious"));
    // While the message is open the user makes room and the system asks the note to end again.
    f->host.onMessage = [this] {
        f->store.failWrites = false;
        f->form->endFromOutside();
    };
    QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended,
        closeFailingToSave(
            *f, storeWasBusy, [](NoteFixture &note) { note.form->endFromOutside(); }));
    QCOMPARE(f->host.messages.size(), 1);
    QCOMPARE(f->store.get("Notes").toInt(), 1);
    QCOMPARE(f->store.get(qint16(1)).toString(),
        NoteRecord::build({ "27.01.03 - 21:05", QStringLiteral("precious") }));
}

void tst_SavedNotesMenu::refusedCloseBringsAHiddenNoteBack_data()
{
    QTest::addColumn<bool>("storeWasBusy");
    QTest::newRow("closed from the tray") << false;
    // The wait shows the note; the user hides it again before the store frees.
    QTest::newRow("closed from the tray, the store busy at first, hidden again") << true;
}

void tst_SavedNotesMenu::refusedCloseBringsAHiddenNoteBack()
{
    QFETCH(bool, storeWasBusy);
    f->startUp();
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    f->text()->setPlainText(QStringLiteral("precious"));
    f->form->mnuHide_Click();
    QVERIFY(!f->form->isVisible());
    closeFailingToSave(
        *f, storeWasBusy, [](NoteFixture &note) { note.form->mnuClose_Click(); },
        [](NoteFixture &note) {
            QVERIFY(note.form->isVisible());
            note.form->mnuHide_Click();
            QVERIFY(!note.form->isVisible());
        });
    // Not saved, said so, and in sight with its text.
    QCOMPARE(f->host.messages.size(), 1);
    QVERIFY(f->form->isVisible());
    QCOMPARE(f->text()->toPlainText(), QStringLiteral("precious"));
    QCOMPARE(f->store.get("Notes").toInt(), 0);
}

// A mark needs all of these: a save request, an end from outside, text that is not blank, and the
// setting not turned off. The first two rows meet them; each other row misses one.
void tst_SavedNotesMenu::aSaveRequestMarksTheNoteUntilTheUserClosesIt_data()
{
    QTest::addColumn<int>("saveRequests");
    QTest::addColumn<bool>("endedFromOutside"); // else closed by the user
    QTest::addColumn<QVariant>("reopenAtLogin");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");
    const QString text = QStringLiteral("precious");
    QTest::newRow("asked, then the session ends") << 1 << true << QVariant() << text << true;
    QTest::newRow("asked twice") << 2 << true << QVariant() << text << true;
    QTest::newRow("asked, then closed by the user") << 1 << false << QVariant() << text << false;
    QTest::newRow("asked, turned off") << 1 << true << QVariant(0) << text << false;
    QTest::newRow("never asked, kill PID") << 0 << true << QVariant() << text << false;
    QTest::newRow("asked, blank note") << 1 << true << QVariant() << QStringLiteral("  ") << false;
}

void tst_SavedNotesMenu::aSaveRequestMarksTheNoteUntilTheUserClosesIt()
{
    QFETCH(int, saveRequests);
    QFETCH(bool, endedFromOutside);
    QFETCH(QVariant, reopenAtLogin);
    QFETCH(QString, text);
    QFETCH(bool, marked);
    if (reopenAtLogin.isValid())
        f->settings.set("ReopenAtLogin", reopenAtLogin);
    // The note was reopened from record 1 and still stands there: the save moves it to the end.
    const QString other = NoteRecord::build({ "Other", QStringLiteral("other") });
    QVERIFY(seedList(f->store, { NoteRecord::build({ "Mine", QStringLiteral("mine") }), other }));
    f->store.set("IsNew", 1);
    f->startUp();
    f->text()->setPlainText(text);
    // The window is up once the reopened note has left the list to be the note's own.
    QTRY_COMPARE(f->store.get("Notes").toInt(), 1);

    const bool blank = text.trimmed().isEmpty();
    for (int i = 0; i < saveRequests; ++i) {
        f->form->saveForSession();
        // Saved and still open: the text is in the store as the note's draft.
        QVERIFY(f->form->isVisible());
        QCOMPARE(f->store.drafts.size(), blank ? 0 : 1);
        QCOMPARE(f->store.marks.size(), !blank && reopenAtLogin != QVariant(0) ? 1 : 0);
    }
    if (endedFromOutside)
        QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->endFromOutside());
    else
        QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, f->form->mnuClose_Click());
    QCOMPARE(f->store.get("Notes").toInt(), blank ? 1 : 2);
    QCOMPARE(f->store.get(qint16(1)).toString(), other);
    QVERIFY(f->store.drafts.isEmpty());
    QCOMPARE(f->store.marks.size(), marked ? 1 : 0);
    if (marked) {
        QCOMPARE(f->store.marks.first().number, qint16(2));
        QCOMPARE(f->store.marks.first().record, NoteRecord::build({ "Mine", text }));
        QCOMPARE(f->store.marks.first().owner, DraftOwner());
        QCOMPARE(f->store.get(qint16(2)).toString(), f->store.marks.first().record);
    }
}

void tst_SavedNotesMenu::busyStoreWaits_data()
{
    QTest::addColumn<BusyWork>("work");
    const NoteStep start = [](NoteFixture &note) { note.startUp(); };
    // An item of the saved-notes submenu, chosen from the list as it stands.
    const auto chooseItem = [](int item) {
        return NoteStep([item](NoteFixture &note) {
            note.form->LoadRecentItem();
            note.savedNotes()->actions().at(item)->trigger();
        });
    };
    QTest::newRow("ended from outside") << BusyWork {
        .start = start,
        .ask =
            [](NoteFixture &note) {
                note.text()->setPlainText(QStringLiteral("precious"));
                note.form->endFromOutside();
            },
        .whileWaiting =
            [](NoteFixture &note) {
                note.text()->setPlainText(QStringLiteral("precious, and more"));
            },
        .onceFree =
            [](NoteFixture &note, StoreWait &wait) {
                QVERIFY_THROWS_EXCEPTION(FakeNoteHost::Ended, wait.retryNow());
                QCOMPARE(note.store.get("Notes").toInt(), 3);
                QCOMPARE(note.store.get(qint16(3)).toString(),
                    NoteRecord::build(
                        { "27.01.03 - 21:05", QStringLiteral("precious, and more") }));
            },
    };
    QTest::newRow("Delete All") << BusyWork {
        .start = start,
        .ask = chooseItem(0),
        // The question came first.
        .messagesWhileWaiting = 1,
        .onceFree =
            [](NoteFixture &note, StoreWait &wait) {
                goesThroughOnceFree(note, wait);
                QCOMPARE(note.store.get("Notes").toInt(), 0);
                QVERIFY(busyNotice(note)->isVisible());
            },
    };
    QTest::newRow("a saved note chosen") << BusyWork {
        .start = start,
        .ask = chooseItem(3), // record 2's
        .onceFree =
            [](NoteFixture &note, StoreWait &wait) {
                goesThroughOnceFree(note, wait);
                QCOMPARE(note.store.get("IsNew").toInt(), 2);
                QCOMPARE(note.host.copiesStarted, 1);
            },
    };
    QTest::newRow("reopening at start") << BusyWork {
        .atStart = true,
        .start =
            [](NoteFixture &note) {
                note.store.set("IsNew", 2);
                note.startUp();
            },
        .whileWaiting =
            [](NoteFixture &note) {
                QVERIFY(note.text()->isReadOnly());
                QCOMPARE(note.title()->text(), QStringLiteral("27.01.03 - 21:05"));
            },
        .onceFree =
            [](NoteFixture &note, StoreWait &wait) {
                goesThroughOnceFree(note, wait);
                QCOMPARE(note.title()->text(), QStringLiteral("B"));
                QCOMPARE(note.text()->toPlainText(), QStringLiteral("b"));
                QVERIFY(!note.text()->isReadOnly());
                // It left the list too, in the same pass.
                QCOMPARE(note.store.get("Notes").toInt(), 1);
                QCOMPARE(note.store.get("IsNew").toInt(), 0);
            },
    };
    QTest::newRow("the colour at start, another note moving the cycle") << BusyWork {
        .atStart = true,
        .start =
            [](NoteFixture &note) {
                note.startUp();
                note.form->takeColorWhenFree(true);
            },
        .whileWaiting =
            [](NoteFixture &note) {
                QCOMPARE(note.form->intColor, qint16(4)); // the colour shown is 3, the cycle's now
                note.store.set("Color", 5);
            },
        .onceFree =
            [](NoteFixture &note, StoreWait &wait) {
                goesThroughOnceFree(note, wait);
                // Other notes moved the cycle on meanwhile: this one takes 5 and moves it to 6.
                QCOMPARE(note.form->intColor, qint16(6));
                QCOMPARE(note.store.get("Color").toInt(), 6);
            },
    };
}

void tst_SavedNotesMenu::busyStoreWaits()
{
    QFETCH(BusyWork, work);
    seed({ NoteRecord::build({ "A", "a" }), NoteRecord::build({ "B", "b" }) });
    f->store.set("Color", 3);
    // Another program holds the store from before the note starts, or from now on.
    f->store.busy = work.atStart;
    work.start(*f);
    QVERIFY(QTest::qWaitForWindowExposed(f->form.get()));
    auto *wait = f->form->findChild<StoreWait *>();
    QLabel *notice = busyNotice(*f);
    // The rest of the start, once the window is up, lists the saved notes.
    QTRY_COMPARE(f->form->intLoaded, qint16(2));
    f->store.busy = true;
    if (work.ask)
        work.ask(*f);
    wait->retryNow();

    // Nothing happened yet, nothing was refused, and the note says why it waits.
    QVERIFY(wait->isWaiting());
    QCOMPARE(f->host.messages.size(), work.messagesWhileWaiting);
    QVERIFY(f->form->isVisible());
    QVERIFY2(notice->isVisible() && notice->text().contains(QLatin1String("busy")),
        qPrintable(notice->text()));
    QCOMPARE(f->store.get("Notes").toInt(), 2);
    QCOMPARE(f->store.get("Color").toInt(), work.atStart ? 3 : 4);
    QCOMPARE(f->host.copiesStarted, 0);
    if (work.whileWaiting)
        work.whileWaiting(*f);

    f->store.busy = false;
    work.onceFree(*f, *wait);
}

// Creates the QApplication that the widgets need. The .moc include is required because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(tst_SavedNotesMenu)
#include "tst_savednotesmenu.moc"
