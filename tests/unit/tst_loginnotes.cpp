#include "FakeSettingsService.h"

#include "savednotes/LoginNotes.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"

#include <QTest>

#include <utility>

class tst_LoginNotes : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void findsTheMarkedNoteOnlyAsItWasSaved_data();
    void findsTheMarkedNoteOnlyAsItWasSaved();
    void handsEachMarkedNoteToACopyOfItsOwnInTurn();
    void aNoteNoCopyTookStaysMarkedForNextTime_data();
    void aNoteNoCopyTookStaysMarkedForNextTime();
    void aCopyThatDiesBeforeItsWindowLeavesTheNoteInTheList();
    void waitsForAHandOverAlreadyUnderWay();

private:
    void setList(const QStringList &records);
    QStringList list() const;
    static QString note(const char *text) { return NoteRecord::build("Title", text); }

    FakeSettingsService s;
    LoginNotes::Launcher launcher;
    int pauses = 0;
};

void tst_LoginNotes::init()
{
    s = FakeSettingsService();
    pauses = 0;
    launcher.pause = [this] { ++pauses; };
    launcher.patience = 5;
    launcher.startCopy = [] { return true; };
}

void tst_LoginNotes::setList(const QStringList &records)
{
    s.set("Notes", int(records.size()));
    for (int i = 0; i < records.size(); ++i)
        s.set(qint16(i + 1), records.at(i));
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
}

void tst_LoginNotes::findsTheMarkedNoteOnlyAsItWasSaved()
{
    QFETCH(QStringList, records);
    QFETCH(int, count);
    QFETCH(int, markedAt);
    QFETCH(int, expected);
    setList(records);
    s.set("Notes", count);
    QCOMPARE(int(LoginNotes::find(s, { 1, qint16(markedAt), note("b") })), expected);
}

void tst_LoginNotes::handsEachMarkedNoteToACopyOfItsOwnInTurn()
{
    setList({ note("a"), note("b"), note("c"), note("d") });
    s.putLoginMark(2, note("b"));
    s.putLoginMark(4, note("d"));
    s.putLoginMark(3, note("c"));
    s.putLoginMark(1, note("gone"));
    // Each copy reads its note at start-up and takes it out of the list only a while later,
    // when its window is up.
    QStringList opened;
    SavedNotesList::Reopened shown;
    launcher.startCopy = [&] {
        shown = SavedNotesList::reopenSavedNote(s).reopened;
        opened << shown.record;
        return true;
    };
    launcher.pause = [&] {
        ++pauses;
        if (shown.number)
            SavedNotesList::takeOut(s, std::exchange(shown, {}));
    };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QCOMPARE(opened, (QStringList { note("b"), note("d"), note("c") }));
    QCOMPARE(outcome.started, 3);
    QCOMPARE(outcome.gone, 1);
    QVERIFY(!outcome.stopped);
    QCOMPARE(list(), QStringList { note("a") });
    QVERIFY(s.marks.isEmpty());
    QCOMPARE(s.get("IsNew").toInt(), 0);
}

void tst_LoginNotes::aNoteNoCopyTookStaysMarkedForNextTime_data()
{
    QTest::addColumn<bool>("starts");
    QTest::newRow("the copy never takes it") << true;
    QTest::newRow("the copy cannot start") << false;
}

void tst_LoginNotes::aCopyThatDiesBeforeItsWindowLeavesTheNoteInTheList()
{
    setList({ note("a"), note("b") });
    s.putLoginMark(1, note("a"));
    s.putLoginMark(2, note("b"));
    // It reads its note and resets "IsNew", but never gets to take it out.
    launcher.startCopy = [&] {
        SavedNotesList::reopenSavedNote(s);
        return true;
    };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.started, 1);
    // Nothing lost; the note it held is not marked again, the rest wait for the next login.
    QCOMPARE(list(), (QStringList { note("a"), note("b") }));
    QCOMPARE(s.get("IsNew").toInt(), 0);
    QCOMPARE(s.marks.size(), 1);
    QCOMPARE(s.marks.first().record, note("b"));
}

void tst_LoginNotes::aNoteNoCopyTookStaysMarkedForNextTime()
{
    QFETCH(bool, starts);
    setList({ note("a"), note("b") });
    s.putLoginMark(1, note("a"));
    s.putLoginMark(2, note("b"));
    int copies = 0;
    launcher.startCopy = [&] {
        ++copies;
        return starts;
    };

    const LoginNotes::Outcome outcome = LoginNotes::reopenMarked(s, launcher);
    QVERIFY(outcome.stopped);
    QCOMPARE(copies, 1);
    // No later note opens it by surprise, and the next login tries again.
    QCOMPARE(s.get("IsNew").toInt(), 0);
    QCOMPARE(list(), (QStringList { note("a"), note("b") }));
    QCOMPARE(s.marks.size(), 2);
    QCOMPARE(s.marks.at(0).number, qint16(2));
    QCOMPARE(s.marks.at(1).number, qint16(1));
    QCOMPARE(s.marks.at(1).record, note("a"));
}

void tst_LoginNotes::waitsForAHandOverAlreadyUnderWay()
{
    setList({ note("a"), note("b") });
    s.putLoginMark(2, note("b"));
    // A note's menu handed note 1 over just before; its copy takes it a moment later.
    s.set("IsNew", 1);
    launcher.pause = [&] {
        if (++pauses == 2)
            s.set("IsNew", 0);
    };
    QStringList opened;
    SavedNotesList::Reopened shown;
    launcher.startCopy = [&] {
        shown = SavedNotesList::reopenSavedNote(s).reopened;
        opened << shown.record;
        SavedNotesList::takeOut(s, shown);
        return true;
    };

    QCOMPARE(LoginNotes::reopenMarked(s, launcher).started, 1);
    QCOMPARE(pauses, 2);
    QCOMPARE(opened, QStringList { note("b") });
}

QTEST_GUILESS_MAIN(tst_LoginNotes)
#include "tst_loginnotes.moc"
