// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeLoginMarkStore.h"
#include "SeededList.h"

#include "savednotes/Drafts.h"
#include "savednotes/LoginNotes.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"

#include <QTest>

#include <utility>

namespace {

// How a copy of the program that the companion starts gets on.
enum class Copy {
    Opens, // reads its number, then takes its note out of the list once its window is up
    DiesAtOnce, // ends before it reads its number (it cannot reach the display, say)
    DiesBeforeItsWindow, // reads its number and ends before it takes the note out
    NeverStarts, // could not be started at all
};

} // namespace

Q_DECLARE_METATYPE(Copy)

class tst_LoginNotes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void findsTheMarkedNoteOnlyAsItWasSaved_data();
    void findsTheMarkedNoteOnlyAsItWasSaved();
    void opensEveryMarkedNoteOnce_data();
    void opensEveryMarkedNoteOnce();
    void aNoteNoCopyTookStaysMarkedForNextTime_data();
    void aNoteNoCopyTookStaysMarkedForNextTime();
    void aCopyThatEndsBeforeItsWindowLeavesTheNoteInTheList();
    void waitsForAHandOverAlreadyUnderWay();
    void marksOfNotesThatWereOpen();
    void endsWhenAskedWithoutLeavingAHandOver();

private:
    void setList(const QStringList &records);
    QStringList list() const;
    static QString note(const char *text) { return NoteRecord::build({ "Title", text }); }
    // The copies the companion started, moved on by one step at each of its pauses.
    void stepCopies();

    FakeLoginMarkStore s;
    LoginNotes::Launcher launcher;
    int pauses = 0;
    QList<Copy> behaviours; // how each next copy gets on; Opens once the list runs out
    QStringList opened; // the records the copies read, in order
    struct Started
    {
        qint64 pid;
        Copy behaviour;
        SavedNotesList::Reopened read;
        int step = 0;
    };
    QList<Started> copies;
    QSet<qint64> ended; // the copies and notes no longer running
    bool starting = false; // what noteStarting() answers
};

void tst_LoginNotes::init()
{
    s = FakeLoginMarkStore();
    pauses = 0;
    behaviours.clear();
    opened.clear();
    copies.clear();
    ended.clear();
    starting = false;
    launcher.patience = 100;
    launcher.pause = [this] {
        ++pauses;
        stepCopies();
    };
    launcher.startCopy = [this]() -> qint64 {
        const Copy behaviour = behaviours.isEmpty() ? Copy::Opens : behaviours.takeFirst();
        if (behaviour == Copy::NeverStarts)
            return 0;
        const qint64 pid = 1000 + copies.size();
        copies.append({ pid, behaviour, {} });
        if (behaviour == Copy::DiesAtOnce)
            ended.insert(pid);
        return pid;
    };
    launcher.copyRunning = [this](qint64 pid) { return !ended.contains(pid); };
    launcher.ownerRunning = [this](const DraftOwner &o) { return !ended.contains(o.pid); };
    launcher.noteStarting = [this] { return starting; };
    launcher.ending = [] { return false; };
}

void tst_LoginNotes::stepCopies()
{
    for (Started &c : copies) {
        if (ended.contains(c.pid))
            continue;
        if (c.step == 0) {
            // The copy's start-up step: it reads its number and leaves its record in the list.
            c.read = SavedNotesList::reopenSavedNote(s).reopened;
            opened << c.read.record;
            if (c.behaviour == Copy::DiesBeforeItsWindow)
                ended.insert(c.pid);
        } else if (c.step == 1 && c.read.number) {
            // Its window is up: the note leaves the list and becomes its draft.
            Drafts::takeOver(s, { c.pid, 1, QStringLiteral("boot") }, c.read, { "Title", "x" });
        }
        ++c.step;
    }
}

void tst_LoginNotes::setList(const QStringList &records)
{
    QVERIFY(seedList(s, records));
}

QStringList tst_LoginNotes::list() const
{
    QStringList records;
    for (int i = 1; i <= s.get("Notes").toInt(); ++i)
        records << s.get(qint16(i)).toString();
    return records;
}

void tst_LoginNotes::findsTheMarkedNoteOnlyAsItWasSaved_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<int>("count"); // below the records' number when the list was emptied
    QTest::addColumn<int>("markedAt");
    QTest::addColumn<int>("expected");
    const QString a = note("a"), b = note("b"), c = note("c");
    QTest::newRow("where it was saved") << QStringList { a, b, c } << 3 << 2 << 2;
    QTest::newRow("moved down by a reopened note") << QStringList { b, c } << 2 << 2 << 1;
    QTest::newRow("reopened since") << QStringList { a, c } << 2 << 2 << 0;
    QTest::newRow("reopened and saved again after it") << QStringList { a, c, b } << 3 << 2 << 0;
    QTest::newRow("list deleted, record left above the count")
        << QStringList { a, b } << 0 << 2 << 0;
    QTest::newRow("a number no list holds") << QStringList { b } << 1 << 0 << 0;
    QTest::newRow("of twins, the nearest") << QStringList { b, b, b } << 3 << 2 << 2;
}

void tst_LoginNotes::findsTheMarkedNoteOnlyAsItWasSaved()
{
    QFETCH(QStringList, records);
    QFETCH(int, count);
    QFETCH(int, markedAt);
    QFETCH(int, expected);
    setList(records);
    s.set("Notes", count);
    QCOMPARE(int(LoginNotes::findMarked(s, { 1, qint16(markedAt), note("b"), {} })), expected);
}

void tst_LoginNotes::opensEveryMarkedNoteOnce_data()
{
    QTest::addColumn<QStringList>("records");
    QTest::addColumn<QList<int>>("marked"); // record numbers, oldest mark first
    QTest::addColumn<int>("isNew"); // a hand-over found in the store
    QTest::addColumn<QStringList>("expectedOpened");
    QTest::addColumn<QStringList>("expectedList");
    const QString a = note("a"), b = note("b"), c = note("c"), d = note("d");
    QTest::newRow("oldest mark first") << QStringList { a, b, c, d } << QList<int> { 2, 4, 3 } << 0
                                       << QStringList { b, d, c } << QStringList { a };
    QTest::newRow("twins, both marked, and a third")
        << QStringList { a, a, b, c } << QList<int> { 1, 2, 3 } << 0 << QStringList { a, a, b }
        << QStringList { c };
    QTest::newRow("twins, the later one marked") << QStringList { a, a, b } << QList<int> { 2 } << 0
                                                 << QStringList { a } << QStringList { a, b };
    QTest::newRow("six of eight marked")
        << QStringList { a, b, c, d, note("e"), note("f"), note("g"), note("h") }
        << QList<int> { 2, 3, 4, 6, 7, 8 } << 0
        << QStringList { b, c, d, note("f"), note("g"), note("h") } << QStringList { a, note("e") };
    // Left by a note that died before it read it: no note is starting to take it.
    QTest::newRow("a stale hand-over") << QStringList { a, b, c } << QList<int> { 3 } << 2
                                       << QStringList { c } << QStringList { a, b };
}

void tst_LoginNotes::opensEveryMarkedNoteOnce()
{
    QFETCH(QStringList, records);
    QFETCH(QList<int>, marked);
    QFETCH(int, isNew);
    QFETCH(QStringList, expectedOpened);
    QFETCH(QStringList, expectedList);
    setList(records);
    for (int n : marked)
        s.putLoginMark(qint16(n), records.at(n - 1));
    s.set("IsNew", isNew);

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QCOMPARE(opened, expectedOpened);
    QCOMPARE(list(), expectedList);
    QCOMPARE(outcome.started, expectedOpened.size());
    QVERIFY(!outcome.stopped);
    QVERIFY(s.marks.isEmpty());
    QCOMPARE(s.get("IsNew").toInt(), 0);
    // Each copy is waited on for its own start only: it reads its number at the first pause
    // and takes its note at the second.
    QCOMPARE(pauses, 2 * expectedOpened.size());
}

void tst_LoginNotes::aNoteNoCopyTookStaysMarkedForNextTime_data()
{
    QTest::addColumn<Copy>("copy");
    QTest::addColumn<int>("expectedPauses");
    // Waited on no longer than it runs.
    QTest::newRow("the copy dies before it reads it") << Copy::DiesAtOnce << 0;
    QTest::newRow("the copy cannot start") << Copy::NeverStarts << 0;
}

void tst_LoginNotes::aNoteNoCopyTookStaysMarkedForNextTime()
{
    QFETCH(Copy, copy);
    QFETCH(int, expectedPauses);
    setList({ note("a"), note("b") });
    s.putLoginMark(1, note("a"));
    s.putLoginMark(2, note("b"));
    behaviours = { copy };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QVERIFY(outcome.stopped);
    QCOMPARE(pauses, expectedPauses);
    // No later note opens it by surprise, and the next login tries again.
    QCOMPARE(s.get("IsNew").toInt(), 0);
    QCOMPARE(list(), (QStringList { note("a"), note("b") }));
    QCOMPARE(s.marks.size(), 2);
    QCOMPARE(s.marks.at(0).number, qint16(2));
    QCOMPARE(s.marks.at(1).number, qint16(1));
    QCOMPARE(s.marks.at(1).record, note("a"));
}

void tst_LoginNotes::aCopyThatEndsBeforeItsWindowLeavesTheNoteInTheList()
{
    setList({ note("a"), note("b") });
    s.putLoginMark(1, note("a"));
    s.putLoginMark(2, note("b"));
    behaviours = { Copy::DiesBeforeItsWindow };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    // Not waited on once it has ended; the next mark is handed over to a copy of its own.
    QVERIFY(!outcome.stopped);
    QCOMPARE(outcome.started, 2);
    QCOMPARE(opened, (QStringList { note("a"), note("b") }));
    QCOMPARE(pauses, 3);
    // Nothing lost: the note it held stays in the list, not marked again.
    QCOMPARE(list(), QStringList { note("a") });
    QCOMPARE(s.get("IsNew").toInt(), 0);
    QVERIFY(s.marks.isEmpty());
}

void tst_LoginNotes::waitsForAHandOverAlreadyUnderWay()
{
    setList({ note("a"), note("b") });
    s.putLoginMark(2, note("b"));
    // A note's menu handed note 1 over just before; its copy, starting now, takes it later.
    s.set("IsNew", 1);
    starting = true;
    launcher.pause = [&] {
        if (++pauses == 2) {
            SavedNotesList::reopenSavedNote(s);
            starting = false;
        }
        stepCopies();
    };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QCOMPARE(outcome.started, 1);
    QCOMPARE(opened, QStringList { note("b") });
    QCOMPARE(pauses, 4);
}

void tst_LoginNotes::marksOfNotesThatWereOpen()
{
    const DraftOwner open { 1, 1, QStringLiteral("boot") };
    const DraftOwner diedWithText { 2, 1, QStringLiteral("boot") };
    const DraftOwner diedBlank { 3, 1, QStringLiteral("boot") };
    const DraftOwner diedUnmarked { 4, 1, QStringLiteral("boot") };
    ended = { 2, 3, 4 };
    setList({ note("a") });
    s.putDraft(open, note("open"));
    s.putDraft(diedWithText, note("died"));
    s.putDraft(diedUnmarked, note("unmarked"));
    for (const DraftOwner &o : { open, diedWithText, diedBlank })
        s.markOpenNote(o);

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    // The note that died open comes back; the one still open keeps its mark and its draft.
    QCOMPARE(opened, QStringList { note("died") });
    QCOMPARE(outcome.gone, 1);
    QCOMPARE(list(), QStringList { note("a") });
    QCOMPARE(s.marks.size(), 1);
    QCOMPARE(s.marks.first().owner, open);
    QCOMPARE(s.readDraft(open).toString(), note("open"));
    // A note that died unmarked is left to the next note, which tells the user it is back.
    QCOMPARE(s.readDraft(diedUnmarked).toString(), note("unmarked"));
}

void tst_LoginNotes::endsWhenAskedWithoutLeavingAHandOver()
{
    setList({ note("a"), note("b") });
    s.putLoginMark(1, note("a"));
    s.putLoginMark(2, note("b"));
    bool asked = false;
    launcher.ending = [&] { return asked; };
    // The session ends while the first copy is still on its way.
    launcher.startCopy = [&]() -> qint64 {
        asked = true;
        return 1000;
    };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QVERIFY(outcome.stopped);
    QCOMPARE(pauses, 0);
    QCOMPARE(s.get("IsNew").toInt(), 0);
    QCOMPARE(s.marks.size(), 2);
    QCOMPARE(list(), (QStringList { note("a"), note("b") }));
}

QTEST_GUILESS_MAIN(tst_LoginNotes)
#include "tst_loginnotes.moc"
