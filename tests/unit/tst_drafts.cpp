// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeededList.h"
#include "TempHome.h"

#include "savednotes/Drafts.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SettingsKeys.h"
#include "store/SqliteStateStore.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <sqlite3.h>

#include <latch>
#include <memory>
#include <thread>

namespace K = SettingsKeys;

// Checks what becomes of a note's draft in the store when the note is kept, closed, left blank, or
// abandoned by a process that ended. Each test starts in a new temporary home with two connections
// to one store; one usually writes and the other reads back, so the results compared have gone
// through the store. A draft belongs to a DraftOwner, which decides whether recovery may turn it
// into a saved note. The last tests follow login marks, which carry an owner while the note is
// open and a number once it is saved.
Q_DECLARE_METATYPE(DraftOwner)

namespace {

// A process that ran on this boot and has ended.
DraftOwner endedProcess()
{
    QProcess p;
    p.start(QStringLiteral("true"), {});
    p.waitForStarted();
    // The id has to be read while the process is started and not yet waited for, because QProcess
    // reports 0 once it has finished.
    const qint64 pid = p.processId();
    p.waitForFinished();
    // With 1 as its start value, the owner still differs from a later process that is given the
    // same id.
    return { pid, 1, Drafts::thisProcess().boot };
}

} // namespace

class tst_Drafts : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void closeSavesTheNoteAndDropsItsDraft();
    void blankNoteKeepsNoDraft();
    void onlyDraftsOfEndedProcessesAreRecovered_data();
    void onlyDraftsOfEndedProcessesAreRecovered();
    void twoNotesStartingTogetherRecoverEachDraftOnce();
    void aLoginMarkFollowsItsNote_data();
    void aLoginMarkFollowsItsNote();
    void marksOfAnEarlierVersionStay();

private:
    // Two connections to one store, as two note processes have.
    std::unique_ptr<SqliteStateStore> openStore();
    // Declared before the stores, so that destruction in reverse order also closes them before the
    // home goes.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<SqliteStateStore> m_a;
    std::unique_ptr<SqliteStateStore> m_b;
};

std::unique_ptr<SqliteStateStore> tst_Drafts::openStore()
{
    auto s = std::make_unique<SqliteStateStore>();
    // A plain helper cannot fail a test through QVERIFY, so a store that does not open ends the
    // whole run.
    if (!s->open())
        qFatal("cannot open the store: %s", qPrintable(s->lastError()));
    return s;
}

void tst_Drafts::init()
{
    // QTest calls this before each data row as well as each plain test, so no row sees another's
    // drafts. The home comes first because the stores open inside it.
    m_home = std::make_unique<TempHome>();
    m_a = openStore();
    m_b = openStore();
}

void tst_Drafts::cleanup()
{
    // Both connections close before the directory that holds their file is taken away.
    m_a.reset();
    m_b.reset();
    m_home.reset();
}

void tst_Drafts::closeSavesTheNoteAndDropsItsDraft()
{
    const DraftOwner self = Drafts::thisProcess();
    QVERIFY(Drafts::keep(*m_a, self, { QStringLiteral("Shopping"), QStringLiteral("milk\n") }));
    QVERIFY(
        Drafts::keep(*m_a, self, { QStringLiteral("Shopping"), QStringLiteral("milk\nbread") }));
    // The second keep replaced the first, since both have the same owner: one draft is left, with
    // the later text.
    QCOMPARE(m_b->draftOwners().size(), 1);
    QCOMPARE(m_b->readDraft(self).toString(),
        NoteRecord::build({ QStringLiteral("Shopping"), QStringLiteral("milk\nbread") }));

    QCOMPARE(Drafts::saveInPlaceOfDraft(*m_a, self,
                 { QStringLiteral("Shopping"), QStringLiteral("milk\nbread") }, nullptr),
        SavedNotesList::SaveResult::Saved);
    QCOMPARE(listedRecords(*m_b),
        QStringList {
            NoteRecord::build({ QStringLiteral("Shopping"), QStringLiteral("milk\nbread") }) });
    // Saving and dropping the draft go together; a draft left behind could be recovered later as a
    // second copy of the note.
    QVERIFY(m_b->draftOwners().isEmpty());
}

void tst_Drafts::blankNoteKeepsNoDraft()
{
    const DraftOwner self = Drafts::thisProcess();
    // Something is kept first, so that the blank keep below has a draft to remove.
    QVERIFY(Drafts::keep(*m_a, self, { QStringLiteral("t"), QStringLiteral("gone soon") }));
    // Emptied to spaces: what was kept goes too.
    QVERIFY(Drafts::keep(*m_a, self, { QStringLiteral("t"), QStringLiteral("   ") }));
    QVERIFY(m_b->draftOwners().isEmpty());
    // The title "t" does not make the note worth saving; only the text counts, and the count of
    // notes stays 0.
    QCOMPARE(Drafts::saveInPlaceOfDraft(
                 *m_a, self, { QStringLiteral("t"), QStringLiteral(" ") }, nullptr),
        SavedNotesList::SaveResult::NothingToSave);
    QCOMPARE(K::readInt16(*m_b, K::Notes), qint16(0));
}

void tst_Drafts::onlyDraftsOfEndedProcessesAreRecovered_data()
{
    QTest::addColumn<DraftOwner>("owner");
    QTest::addColumn<bool>("recovered");
    const DraftOwner self = Drafts::thisProcess();
    QTest::newRow("this living process") << self << false;
    QTest::newRow("an ended process") << endedProcess() << true;
    // The id alone proves nothing, as ids are reused. This one is alive, but its start value is
    // one off, so the draft's owner must have ended.
    QTest::newRow("same id, later process")
        << DraftOwner { self.pid, self.started - 1, self.boot } << true;
    // Id and start value both match this living process; the boot alone tells them apart.
    QTest::newRow("earlier boot") << DraftOwner { self.pid, self.started,
        QStringLiteral("an-earlier-boot") }
                                  << true;
}

void tst_Drafts::onlyDraftsOfEndedProcessesAreRecovered()
{
    QFETCH(DraftOwner, owner);
    QFETCH(bool, recovered);
    // A title field with spaces around it and a text with every kind of line break come back
    // exactly, not rebuilt.
    const QString record = NoteRecord::build(
        { QStringLiteral("  Plans  "), QStringLiteral(" a\r\nb\rc\n\u00e9\U0001F600 ") });
    K::write(*m_a, K::Notes, qint16(1));
    K::writeRecord(*m_a, 1, QStringLiteral("older note"));
    // Written straight to the store, so the record reaches recovery without passing through keep.
    QVERIFY(m_a->putDraft(owner, record));

    // Recovery runs on the other connection from the one that wrote the draft.
    QCOMPARE(Drafts::recover(*m_b), recovered ? 1 : 0);
    QStringList expected { QStringLiteral("older note") };
    if (recovered)
        expected << record;
    QCOMPARE(listedRecords(*m_a), expected);
    // A draft that was not recovered must stay where it is, for its owner is still using it.
    QCOMPARE(m_a->draftOwners().isEmpty(), recovered);
    // Once only.
    QCOMPARE(Drafts::recover(*m_a), 0);
    // With one older note, the list holds 2 entries after a recovery and 1 without, and the second
    // call changes neither.
    QCOMPARE(listedRecords(*m_a).size(), recovered ? 2 : 1);
}

void tst_Drafts::twoNotesStartingTogetherRecoverEachDraftOnce()
{
    QStringList records;
    for (int i = 0; i < 3; ++i) {
        // The ids are 100, 101 and 102; the first is the one the latch below waits on.
        const DraftOwner gone { 100 + i, 1, QStringLiteral("an-earlier-boot") };
        records << NoteRecord::build(
            { QStringLiteral("note %1").arg(i), QStringLiteral("text %1").arg(i) });
        QVERIFY(m_a->putDraft(gone, records.last()));
    }
    // Both notes have listed the drafts before either takes one.
    std::latch bothListed(2);
    // Stands in for the check of whether an owner still runs. Each thread stops at owner 100 until
    // the other gets there too, so both hold a list with all three drafts. The latch counts 2, so
    // each recovery has to ask about that owner exactly once; if one never asked, the other would
    // wait forever.
    const auto running = [&](const DraftOwner &owner) {
        if (owner.pid == 100)
            bothListed.arrive_and_wait();
        // No owner counts as running, so every draft is up for recovery by both threads.
        return false;
    };
    int byA = 0;
    int byB = 0;
    std::thread a([&] { byA = Drafts::recover(*m_a, running); });
    std::thread b([&] { byB = Drafts::recover(*m_b, running); });
    a.join();
    b.join();

    // How the drafts are shared out is left open, say 2 and 1 or 3 and 0; only the sum is fixed. A
    // draft taken twice would make it more than 3.
    QCOMPARE(byA + byB, 3);
    QStringList listed = listedRecords(*m_a);
    // The order in which two threads save is not fixed, so the list is sorted to match records,
    // which was built in ascending order.
    listed.sort();
    QCOMPARE(listed, records);
    QVERIFY(m_a->draftOwners().isEmpty());
}

namespace {

// How the note that was asked to save ends.
enum class End { WithTheSession, ClosedByUser, Died };

QList<LoginMark> savedMarks(LoginMarkStore &s)
{
    QList<LoginMark> marks;
    // The marks are read inside a read unit and copied out; if the callback never ran, the list
    // would be empty.
    s.runReadUnit([&] {
        marks = s.loginMarks();
        return true;
    });
    return marks;
}

} // namespace

// Stands outside the unnamed namespace because the macro specialises a Qt template, which cannot
// be done from in there.
Q_DECLARE_METATYPE(End)

void tst_Drafts::aLoginMarkFollowsItsNote_data()
{
    QTest::addColumn<int>("saveRequests");
    QTest::addColumn<End>("end");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");
    const QString text = QStringLiteral("kept");
    QTest::newRow("ends with the session") << 1 << End::WithTheSession << text << true;
    QTest::newRow("asked twice, marked once") << 2 << End::WithTheSession << text << true;
    // The mark made by the save requests has to go again when the user closes the note.
    QTest::newRow("closed by the user") << 2 << End::ClosedByUser << text << false;
    QTest::newRow("died, recovered by the next note") << 2 << End::Died << text << true;
    QTest::newRow("blank") << 1 << End::WithTheSession << QStringLiteral(" ") << false;
}

void tst_Drafts::aLoginMarkFollowsItsNote()
{
    QFETCH(int, saveRequests);
    QFETCH(End, end);
    QFETCH(QString, text);
    QFETCH(bool, marked);
    const DraftOwner note = end == End::Died ? endedProcess() : Drafts::thisProcess();
    // One note is already there, so the note under test is saved as number 2.
    K::write(*m_a, K::Notes, qint16(1));
    K::writeRecord(*m_a, 1, QStringLiteral("older note"));
    const bool blank = text.trimmed().isEmpty();
    for (int i = 0; i < saveRequests; ++i) {
        // The last argument asks for a login mark along with the draft. A repeated request must
        // leave one mark, not add another.
        QVERIFY(Drafts::checkpoint(*m_a, note, { QStringLiteral("t"), text }, true));
        QCOMPARE(m_b->readDraft(note).isValid(), !blank);
        const QList<LoginMark> marks = savedMarks(*m_b);
        QCOMPARE(marks.size(), blank ? 0 : 1);
        if (!blank)
            QCOMPARE(marks.first().owner, note);
    }

    // A note that died cannot save itself, so the next one recovers it through the other
    // connection. Otherwise the note saves itself, and the last argument says whether its mark is
    // to stay.
    if (end == End::Died)
        QCOMPARE(Drafts::recover(*m_b), 1);
    else
        Drafts::saveInPlaceOfDraft(
            *m_a, note, { QStringLiteral("t"), text }, nullptr, end == End::WithTheSession);
    const QList<LoginMark> marks = savedMarks(*m_b);
    QCOMPARE(marks.size(), marked ? 1 : 0);
    if (marked) {
        QCOMPARE(marks.first().number, qint16(2));
        QCOMPARE(marks.first().record, NoteRecord::build({ QStringLiteral("t"), text }));
        // Once the note is saved, the mark points to it by number and record and no longer has an
        // owner.
        QCOMPARE(marks.first().owner, DraftOwner());
        // Index 1 is the second note in the list. value() gives an empty string if it is absent,
        // so the comparison fails instead of reading out of range.
        QCOMPARE(listedRecords(*m_b).value(1), marks.first().record);
    }
}

void tst_Drafts::marksOfAnEarlierVersionStay()
{
    // The table as earlier versions made it, with a mark of a saved note.
    sqlite3 *db = nullptr;
    // A bare SQLite handle is used so that the table has exactly the columns given here, with none
    // for an owner. The CREATE succeeds only if opening the stores in init has not made the table
    // already.
    QCOMPARE(sqlite3_open(QFile::encodeName(SqliteStateStore::defaultPath()).constData(), &db),
        SQLITE_OK);
    QCOMPARE(sqlite3_exec(db,
                 "CREATE TABLE login_notes(id INTEGER PRIMARY KEY AUTOINCREMENT, number INTEGER,"
                 " record TEXT); INSERT INTO login_notes(number, record) VALUES(3, 'saved')",
                 nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(db);
    QList<LoginMark> marks = savedMarks(*m_a);
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks.first().number, qint16(3));
    QCOMPARE(marks.first().record, QStringLiteral("saved"));

    const DraftOwner self = Drafts::thisProcess();
    // Adding a mark with an owner to the old table must keep the row that was there.
    QVERIFY(Drafts::checkpoint(*m_a, self, { QStringLiteral("t"), QStringLiteral("open") }, true));
    marks = savedMarks(*m_b);
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.at(0).record, QStringLiteral("saved"));
    // A row from the old table reads back with a default owner, just like the mark of a saved
    // note.
    QCOMPARE(marks.at(0).owner, DraftOwner());
    QCOMPARE(marks.at(1).owner, self);
}

// No window is needed, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(tst_Drafts)
#include "tst_drafts.moc"
