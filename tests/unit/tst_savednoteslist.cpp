// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include "note/Palette.h"
#include "savednotes/ColorCycle.h"
#include "savednotes/Drafts.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "store/SqliteStateStore.h"

#include <QFile>
#include <QTest>

#include <sqlite3.h>

#include <functional>
#include <optional>

namespace {
// Makes the next statement on the connection fail, once, the way SQLite fails it when it is
// interrupted: a write inside a transaction then takes the whole transaction with it.
void failNextStep(sqlite3 *db)
{
    static bool armed = false;
    armed = true;
    sqlite3_progress_handler(
        db, 1,
        [](void *flag) {
            bool &a = *static_cast<bool *>(flag);
            const bool fire = a;
            a = false;
            return fire ? 1 : 0;
        },
        &armed);
}

// What a unit of the list said of itself: whether it went through, and whether it told of a
// failure. One that tells nobody says neither; whether it went through shows in the store.
struct UnitSaid
{
    std::optional<bool> done;
    bool told = true;
};
// One unit run on the store, where the list's second record was handed over.
using ListUnit = std::function<UnitSaid(SqliteStateStore &, const SavedNotesList::Reopened &)>;
// What happened to the list before the last Delete All's notes are asked for.
using ListHistory = std::function<void(SqliteStateStore &)>;
} // namespace

Q_DECLARE_METATYPE(ListUnit)
Q_DECLARE_METATYPE(ListHistory)

// The saved-notes list against a real store in a temporary folder.
class tst_SavedNotesList : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void appendKeepsOrderAndTextExactly();
    void blankTextIsNotSaved();
    void reopen_data();
    void reopen();
    void reopenNumberOutsideTheList_data();
    void reopenNumberOutsideTheList();
    void takeOutFollowsTheList_data();
    void takeOutFollowsTheList();
    void savingAReopenedNoteReplacesIt_data();
    void savingAReopenedNoteReplacesIt();
    void deleteAllThenSave();
    void deleteAllKeepsACopyThatUndoAppends();
    void onlyTheLastFewCopiesAreKept();
    void restoreLastDeletedTakesOnlyTheLastCopy_data();
    void restoreLastDeletedTakesOnlyTheLastCopy();
    void restoreLastDeletedIntoAFullListRestoresNothing();
    void appendNewNotesLeavesOutEqualNotes();
    void appendNewNotesPastTheLastNumber();
    void lostCountIsRebuiltNeverReadAsZero_data();
    void lostCountIsRebuiltNeverReadAsZero();
    void lostCountIsEveryRecordThereIs();
    void fullListDoesNotWrap();
    void listingIsReadFresh();
    void failureInsideAUnitChangesNothing_data();
    void failureInsideAUnitChangesNothing();

private:
    void seed(const QStringList &titles);
    void runSql(const QByteArray &sql);
    QVariantList snapshot();
    int count() { return m_store->readValue("Notes", 0).toInt(); }
    QString record(qint16 n) { return m_store->readValue(n).toString(); }

    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<SqliteStateStore> m_store;
};

void tst_SavedNotesList::init()
{
    m_home = std::make_unique<TempHome>();
    m_store = std::make_unique<SqliteStateStore>();
    QVERIFY2(m_store->open(), qPrintable(m_store->lastError()));
}

void tst_SavedNotesList::cleanup()
{
    m_store.reset();
    m_home.reset();
}

void tst_SavedNotesList::seed(const QStringList &titles)
{
    for (const QString &t : titles)
        QCOMPARE(SavedNotesList::append(*m_store, { t, t + QStringLiteral(" body") }),
            SavedNotesList::SaveResult::Saved);
}

void tst_SavedNotesList::appendKeepsOrderAndTextExactly()
{
    qint16 n = 0;
    const QString text = QStringLiteral("  first line\n\tsecond  \n");
    QCOMPARE(SavedNotesList::append(*m_store, { QStringLiteral("One"), text }, &n),
        SavedNotesList::SaveResult::Saved);
    QCOMPARE(n, qint16(1));
    seed({ QStringLiteral("Two") });
    QCOMPARE(count(), 2);
    QCOMPARE(record(1), NoteRecord::build({ QStringLiteral("One"), text }));
    QCOMPARE(m_store->readValue("Notes").typeId(), int(QMetaType::Int));
    const SavedNotesList::Listing l = SavedNotesList::readListing(*m_store);
    QCOMPARE(l.count, qint16(2));
    QCOMPARE(l.captions, (QStringList { "One", "Two" }));
    QCOMPARE(SavedNotesList::readListedRecord(*m_store, 1), record(1));
    QCOMPARE(SavedNotesList::readListedRecord(*m_store, 2), record(2));
    QVERIFY(SavedNotesList::readListedRecord(*m_store, 3).isEmpty());
    QVERIFY(SavedNotesList::readListedRecord(*m_store, 0).isEmpty());
}

void tst_SavedNotesList::blankTextIsNotSaved()
{
    QCOMPARE(SavedNotesList::append(*m_store, { QStringLiteral("T"), QStringLiteral("    ") }),
        SavedNotesList::SaveResult::NothingToSave);
    QCOMPARE(count(), 0);
    // Line breaks are not spaces: such a note is kept.
    QCOMPARE(SavedNotesList::append(*m_store, { QStringLiteral("T"), QStringLiteral("\n\n") }),
        SavedNotesList::SaveResult::Saved);
    QCOMPARE(count(), 1);
}

void tst_SavedNotesList::reopen_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QStringList>("left");

    QTest::newRow("first of three") << 3 << 1 << QStringList { "B", "C" };
    QTest::newRow("middle of three") << 3 << 2 << QStringList { "A", "C" };
    QTest::newRow("last of three") << 3 << 3 << QStringList { "A", "B" };
    QTest::newRow("the only note") << 1 << 1 << QStringList {};
}

void tst_SavedNotesList::reopen()
{
    QFETCH(int, total);
    QFETCH(int, chosen);
    QFETCH(QStringList, left);
    const QStringList titles = QStringList { "A", "B", "C" }.mid(0, total);
    seed(titles);
    const QString lastRecord = record(qint16(total));
    QVERIFY(SavedNotesList::handOver(*m_store, qint16(chosen)));

    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(*m_store);
    QVERIFY(r.opened);
    QCOMPARE(r.reopen, qint16(chosen));
    QCOMPARE(r.notes, qint16(total));
    QCOMPARE(r.note.title, titles.at(chosen - 1));
    QCOMPARE(r.note.text, titles.at(chosen - 1) + QStringLiteral(" body"));
    QVERIFY(!r.olderFormat);
    QCOMPARE(m_store->readValue("IsNew").toInt(), 0);
    // The record stays in the list until the note's window is up.
    QCOMPARE(count(), total);
    QVERIFY(SavedNotesList::takeOut(*m_store, r.reopened));
    QCOMPARE(count(), total - 1);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, left);
    // The old last record stays above the count.
    QCOMPARE(record(qint16(total)), lastRecord);
}

void tst_SavedNotesList::reopenNumberOutsideTheList_data()
{
    QTest::addColumn<int>("isNew");
    QTest::newRow("past the end") << 3;
    QTest::newRow("negative") << -1;
}

void tst_SavedNotesList::reopenNumberOutsideTheList()
{
    QFETCH(int, isNew);
    seed({ "A", "B" });
    QVERIFY(SavedNotesList::handOver(*m_store, qint16(isNew)));
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(*m_store);
    QVERIFY(!r.opened);
    QVERIFY(!r.failed);
    QCOMPARE(count(), 2);
    QCOMPARE(m_store->readValue("IsNew").toInt(), 0);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, (QStringList { "A", "B" }));
}

void tst_SavedNotesList::takeOutFollowsTheList_data()
{
    QTest::addColumn<QStringList>("listMeanwhile");
    QTest::addColumn<QStringList>("left");

    // Note "C" was opened from place 3; other notes change the list before its window is up.
    QTest::newRow("unchanged") << QStringList { "A", "B", "C", "D" }
                               << QStringList { "A", "B", "D" };
    QTest::newRow("moved down") << QStringList { "B", "C", "D" } << QStringList { "B", "D" };
    QTest::newRow("notes saved after it")
        << QStringList { "A", "B", "C", "D", "E" } << QStringList { "A", "B", "D", "E" };
    QTest::newRow("gone: all deleted") << QStringList {} << QStringList {};
    QTest::newRow("gone, others saved") << QStringList { "X" } << QStringList { "X" };
}

void tst_SavedNotesList::takeOutFollowsTheList()
{
    QFETCH(QStringList, listMeanwhile);
    QFETCH(QStringList, left);
    seed({ "A", "B", "C", "D" });
    QVERIFY(SavedNotesList::handOver(*m_store, 3));
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(*m_store);
    QVERIFY(r.opened);
    QVERIFY(m_store->writeValue("Notes", 0));
    seed(listMeanwhile);

    QVERIFY(SavedNotesList::takeOut(*m_store, r.reopened));
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, left);
}

void tst_SavedNotesList::savingAReopenedNoteReplacesIt_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("edited: moves to the end") << "new text" << QStringList { "A", "C", "B" };
    QTest::newRow("emptied: gone") << "  " << QStringList { "A", "C" };
}

void tst_SavedNotesList::savingAReopenedNoteReplacesIt()
{
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    seed({ "A", "B", "C" });
    QVERIFY(SavedNotesList::handOver(*m_store, 2));
    const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(*m_store);
    // The note ends before its window was up: its record is still in the list.
    SavedNotesList::append(*m_store, { r.note.title, text }, nullptr, &r.reopened);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, after);
}

void tst_SavedNotesList::deleteAllThenSave()
{
    seed({ "A", "B" });
    QVERIFY(SavedNotesList::deleteAll(*m_store));
    QCOMPARE(count(), 0);
    QCOMPARE(record(2), NoteRecord::build({ "B", "B body" })); // left in place, never read
    QVERIFY(SavedNotesList::readListing(*m_store).captions.isEmpty());
    seed({ "C" });
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, QStringList { "C" });
}

void tst_SavedNotesList::deleteAllKeepsACopyThatUndoAppends()
{
    using SavedNotesList::SaveResult;
    seed({ "A", "B", "C" });
    SavedNotesList::DeletedCopy copy;
    QVERIFY(SavedNotesList::deleteAll(*m_store, &copy));
    QCOMPARE(count(), 0);
    QCOMPARE(copy.notes, qint16(3));
    // Another note saves meanwhile: the deleted ones come back after it, in their order.
    seed({ "D" });
    qint16 restored = 0;
    QCOMPARE(SavedNotesList::restoreDeleted(*m_store, copy.id, &restored), SaveResult::Saved);
    QCOMPARE(restored, qint16(3));
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, (QStringList { "D", "A", "B", "C" }));
    QCOMPARE(record(2), NoteRecord::build({ "A", "A body" }));
    // A copy comes back once.
    QCOMPARE(SavedNotesList::restoreDeleted(*m_store, copy.id), SaveResult::NothingToSave);
    QCOMPARE(count(), 4);
}

void tst_SavedNotesList::onlyTheLastFewCopiesAreKept()
{
    using SavedNotesList::SaveResult;
    // An empty list leaves no copy behind.
    SavedNotesList::DeletedCopy none;
    QVERIFY(SavedNotesList::deleteAll(*m_store, &none));
    QCOMPARE(none.id, qint64(0));
    QList<qint64> copies;
    for (int i = 0; i < 6; ++i) {
        seed({ QString::number(i) });
        SavedNotesList::DeletedCopy copy;
        QVERIFY(SavedNotesList::deleteAll(*m_store, &copy));
        copies << copy.id;
    }
    QCOMPARE(SavedNotesList::restoreDeleted(*m_store, copies.at(0)), SaveResult::NothingToSave);
    QCOMPARE(SavedNotesList::restoreDeleted(*m_store, copies.at(1)), SaveResult::Saved);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, QStringList { "1" });
}

void tst_SavedNotesList::restoreLastDeletedTakesOnlyTheLastCopy_data()
{
    QTest::addColumn<ListHistory>("history");
    QTest::addColumn<QStringList>("restored"); // the captions that come back, in order
    QTest::addColumn<QStringList>("after"); // the list afterwards

    const auto add = [](SqliteStateStore &s, const QString &title) {
        QCOMPARE(SavedNotesList::append(s, { title, title + QStringLiteral(" body") }),
            SavedNotesList::SaveResult::Saved);
    };
    const auto deleteAll = [](SqliteStateStore &s) {
        SavedNotesList::DeletedCopy copy;
        if (!SavedNotesList::deleteAll(s, &copy))
            QTest::qFail("Delete All failed", __FILE__, __LINE__);
        return copy.id;
    };
    const auto undo = [](SqliteStateStore &s, qint64 copy) {
        QCOMPARE(SavedNotesList::restoreDeleted(s, copy), SavedNotesList::SaveResult::Saved);
    };
    const auto row
        = [](const char *name, ListHistory history, const QStringList &restored,
              const QStringList &after) { QTest::newRow(name) << history << restored << after; };
    row("nothing ever deleted", [=](SqliteStateStore &s) { add(s, "A"); }, {}, { "A" });
    // Its Undo has gone; a note saved since stays first.
    row("after the undo has gone",
        [=](SqliteStateStore &s) {
            for (const char *t : { "A", "B", "C" })
                add(s, t);
            deleteAll(s);
            add(s, "D");
        },
        { "A", "B", "C" }, { "D", "A", "B", "C" });
    row("after its undo",
        [=](SqliteStateStore &s) {
            add(s, "A");
            undo(s, deleteAll(s));
        },
        {}, { "A" });
    row("after two delete alls",
        [=](SqliteStateStore &s) {
            add(s, "A");
            deleteAll(s);
            add(s, "B");
            add(s, "C");
            deleteAll(s);
        },
        { "B", "C" }, { "B", "C" });
    // The copy of the first is still kept, but is no longer the last Delete All's.
    row("after two delete alls, the last undone",
        [=](SqliteStateStore &s) {
            add(s, "A");
            deleteAll(s);
            add(s, "B");
            undo(s, deleteAll(s));
        },
        {}, { "B" });
    row("after a delete all of an empty list",
        [=](SqliteStateStore &s) {
            add(s, "A");
            deleteAll(s);
            QCOMPARE(deleteAll(s), qint64(0));
        },
        {}, {});
}

void tst_SavedNotesList::restoreLastDeletedTakesOnlyTheLastCopy()
{
    using SavedNotesList::SaveResult;
    QFETCH(ListHistory, history);
    QFETCH(QStringList, restored);
    QFETCH(QStringList, after);

    history(*m_store);
    const qint16 before = qint16(count());
    SavedNotesList::Restored r;
    QCOMPARE(SavedNotesList::restoreLastDeleted(*m_store, &r),
        restored.isEmpty() ? SaveResult::NothingToSave : SaveResult::Saved);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, after);
    QCOMPARE(r.notes, qint16(restored.size()));
    if (!restored.isEmpty()) {
        QCOMPARE(r.first, qint16(before + 1));
        QCOMPARE(after.mid(before), restored);
        QCOMPARE(record(r.first),
            NoteRecord::build({ restored.constFirst(), restored.constFirst() + " body" }));
    }
    // A second call finds nothing, and brings back no older copy either.
    QCOMPARE(SavedNotesList::restoreLastDeleted(*m_store), SaveResult::NothingToSave);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, after);
}

void tst_SavedNotesList::restoreLastDeletedIntoAFullListRestoresNothing()
{
    using SavedNotesList::SaveResult;
    seed({ "A", "B" });
    QVERIFY(SavedNotesList::deleteAll(*m_store));
    QVERIFY(m_store->writeValue("Notes", SavedNotesList::MaxNotes - 1));
    SavedNotesList::Restored r;
    QCOMPARE(SavedNotesList::restoreLastDeleted(*m_store, &r), SaveResult::ListFull);
    QCOMPARE(r.notes, qint16(2));
    QCOMPARE(count(), SavedNotesList::MaxNotes - 1);
    // Refused whole, the copy stays: with room made, it comes back.
    QVERIFY(m_store->writeValue("Notes", SavedNotesList::MaxNotes - 2));
    QCOMPARE(SavedNotesList::restoreLastDeleted(*m_store, &r), SaveResult::Saved);
    QCOMPARE(count(), SavedNotesList::MaxNotes);
    QCOMPARE(record(SavedNotesList::MaxNotes), NoteRecord::build({ "B", "B body" }));
}

void tst_SavedNotesList::appendNewNotesLeavesOutEqualNotes()
{
    using SavedNotesList::SaveResult;
    const QString longTitle = QStringLiteral("123456789012345678901234567890");
    seed({ "A", "B", longTitle });
    const QList<Note> notes {
        { "A", "A body" }, // listed
        { "A", "another body" }, // same title, other text
        { "  B ", "B body" }, // listed, once its spaces are trimmed as saving trims them
        { "C", "C body" }, { "C", "C body" }, // an earlier one of the same run
        { longTitle + "and more", longTitle + " body" }, // listed, once its title is cut
        { "D", "A body" }, // other title, same text
    };
    QList<qsizetype> skipped;
    qint16 first = 0;
    QCOMPARE(SavedNotesList::appendNewNotes(*m_store, notes, &skipped, &first), SaveResult::Saved);
    QCOMPARE(skipped, (QList<qsizetype> { 0, 2, 4, 5 }));
    QCOMPARE(first, qint16(4));
    QCOMPARE(SavedNotesList::readListing(*m_store).captions,
        (QStringList { "A", "B", longTitle, "A", "C", "D" }));
    QCOMPARE(record(4), NoteRecord::build({ "A", "another body" }));
    // The same notes again: nothing new.
    QCOMPARE(SavedNotesList::appendNewNotes(*m_store, notes, &skipped), SaveResult::NothingToSave);
    QCOMPARE(skipped.size(), notes.size());
    QCOMPARE(count(), 6);
}

void tst_SavedNotesList::appendNewNotesPastTheLastNumber()
{
    using SavedNotesList::SaveResult;
    seed({ "A" });
    QVERIFY(m_store->writeValue("Notes", SavedNotesList::MaxNotes - 1));
    QVERIFY(m_store->writeValue(1, NoteRecord::build({ "A", "A body" })));
    // The listed one is left out, so only the others count against the room left.
    const QList<Note> notes { { "A", "A body" }, { "N", "n" }, { "M", "m" } };
    QList<qsizetype> skipped;
    qint16 room = -1;
    QCOMPARE(SavedNotesList::appendNewNotes(*m_store, notes, &skipped, nullptr, &room),
        SaveResult::ListFull);
    QCOMPARE(room, qint16(1));
    QCOMPARE(skipped, QList<qsizetype> { 0 });
    QCOMPARE(count(), SavedNotesList::MaxNotes - 1);
    QCOMPARE(SavedNotesList::appendNewNotes(*m_store, notes.mid(0, 2)), SaveResult::Saved);
    QCOMPARE(count(), SavedNotesList::MaxNotes);
}

// Changes the store through a connection of its own, as another tool would.
void tst_SavedNotesList::runSql(const QByteArray &sql)
{
    sqlite3 *db = nullptr;
    const QByteArray path = QFile::encodeName(m_store->path());
    QCOMPARE(sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error);
    const QByteArray message = error ? QByteArray(error) : QByteArray();
    sqlite3_free(error);
    sqlite3_close(db);
    QVERIFY2(rc == SQLITE_OK, message.constData());
}

void tst_SavedNotesList::lostCountIsRebuiltNeverReadAsZero_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("reader");

    // Every way the count can be read, each against counts that are no whole number from 0 to
    // 32767, as SQL gives them.
    const char *stored[] = { "'abc'", "-1", "1099511627776", "40000", "NULL", "X'00'", "2.5" };
    const char *readers[] = { "save", "menu listing", "reopen", "delete all and undo",
        "recovered draft", "mend after a rescue" };
    for (const char *reader : readers) {
        for (const char *value : stored)
            QTest::addRow("%s, Notes = %s", reader, value) << QByteArray(value) << reader;
    }
}

void tst_SavedNotesList::lostCountIsRebuiltNeverReadAsZero()
{
    using SavedNotesList::SaveResult;
    QFETCH(QByteArray, stored);
    QFETCH(QString, reader);
    seed({ "A", "B", "C" });
    const QStringList saved { record(1), record(2), record(3) };
    runSql("UPDATE settings SET value = " + stored + " WHERE key = 'Notes'");
    const QVariant lost = m_store->readValue("Notes");

    QStringList listed { "A", "B", "C" };
    if (reader == QLatin1String("save")) {
        qint16 n = 0;
        QCOMPARE(SavedNotesList::append(*m_store, { "D", "D body" }, &n), SaveResult::Saved);
        QCOMPARE(n, qint16(4));
        listed << "D";
    } else if (reader == QLatin1String("menu listing")) {
        const SavedNotesList::Listing l = SavedNotesList::readListing(*m_store);
        QCOMPARE(l.count, qint16(3));
        QCOMPARE(SavedNotesList::listedCount(*m_store), qint16(3));
        // An item's record is found where the listing showed it.
        QCOMPARE(SavedNotesList::readListedRecord(*m_store, 2), saved.at(1));
        // A read changes nothing: the count is written back by the next unit that writes.
        QCOMPARE(m_store->readValue("Notes"), lost);
    } else if (reader == QLatin1String("reopen")) {
        QVERIFY(SavedNotesList::handOver(*m_store, 2));
        const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(*m_store);
        QVERIFY(r.opened);
        QCOMPARE(r.notes, qint16(3));
        QCOMPARE(r.note.title, QStringLiteral("B"));
    } else if (reader == QLatin1String("delete all and undo")) {
        SavedNotesList::DeletedCopy copy;
        QVERIFY(SavedNotesList::deleteAll(*m_store, &copy));
        QCOMPARE(copy.notes, qint16(3));
        QCOMPARE(count(), 0);
        QCOMPARE(SavedNotesList::restoreDeleted(*m_store, copy.id), SaveResult::Saved);
    } else if (reader == QLatin1String("recovered draft")) {
        const DraftOwner gone { 1, 1, QStringLiteral("an earlier boot") };
        QVERIFY(m_store->runUnit([&] { return m_store->putDraft(gone, record(1) + "!"); }));
        QCOMPARE(Drafts::recover(*m_store, [](const DraftOwner &) { return false; }), 1);
        listed << "A";
    } else {
        QCOMPARE(SavedNotesList::mendAfterRescue(*m_store), 3);
    }

    // No saved note was written over; the list shows every one, and the count agrees.
    for (qint16 n = 1; n <= 3; ++n)
        QCOMPARE(record(n), saved.at(n - 1));
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, listed);
    if (reader != QLatin1String("menu listing"))
        QCOMPARE(count(), listed.size());
}

void tst_SavedNotesList::lostCountIsEveryRecordThereIs()
{
    seed({ "A", "B", "C", "D" });
    QVERIFY(SavedNotesList::deleteAll(*m_store));
    seed({ "E", "F" });
    // Records 3 and 4 (C, D) stand above the count of 2; record 3 then goes missing too.
    runSql("DELETE FROM settings WHERE key = '3'; UPDATE settings SET value = 'x' WHERE key = "
           "'Notes'");

    // Better one note too many than one lost: a deleted note comes back, and the gap closes.
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, (QStringList { "E", "F", "D" }));
    qint16 n = 0;
    QCOMPARE(
        SavedNotesList::append(*m_store, { "G", "G body" }, &n), SavedNotesList::SaveResult::Saved);
    QCOMPARE(n, qint16(4));
    QCOMPARE(count(), 4);
    QCOMPARE(record(3), NoteRecord::build({ "D", "D body" }));
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, (QStringList { "E", "F", "D", "G" }));
}

void tst_SavedNotesList::fullListDoesNotWrap()
{
    QVERIFY(m_store->writeValue("Notes", 32767));
    QCOMPARE(
        SavedNotesList::append(*m_store, { "T", "text" }), SavedNotesList::SaveResult::ListFull);
    QCOMPARE(count(), 32767);
    QVERIFY(!m_store->readValue(qint16(-32768)).isValid());
}

void tst_SavedNotesList::listingIsReadFresh()
{
    seed({ "A" });
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, QStringList { "A" });
    // Another note saves meanwhile.
    SqliteStateStore other;
    QVERIFY(other.open());
    QCOMPARE(SavedNotesList::append(other, { "B", "b" }), SavedNotesList::SaveResult::Saved);
    QCOMPARE(SavedNotesList::readListing(*m_store).captions, (QStringList { "A", "B" }));
}

QVariantList tst_SavedNotesList::snapshot()
{
    QVariantList all;
    for (const char *key : { "Notes", "IsNew", "Color" })
        all << m_store->readValue(key);
    for (qint16 n = 1; n <= 6; ++n)
        all << m_store->readValue(n);
    return all;
}

void tst_SavedNotesList::failureInsideAUnitChangesNothing_data()
{
    QTest::addColumn<ListUnit>("unit");
    QTest::addColumn<bool>("rolledBack");

    using R = SavedNotesList::SaveResult;
    const QList<std::pair<const char *, ListUnit>> units {
        { "save",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &) {
                const R r = SavedNotesList::append(s, { "F", "text" });
                return UnitSaid { r == R::Saved, r == R::Failed };
            } },
        { "reopen",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &) {
                const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(s);
                return UnitSaid { r.opened, r.failed && !r.opened };
            } },
        { "take out",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &second) {
                const bool done = SavedNotesList::takeOut(s, second);
                return UnitSaid { done, !done };
            } },
        { "save replacing",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &second) {
                const R r = SavedNotesList::append(s, { "F", "text" }, nullptr, &second);
                return UnitSaid { r == R::Saved, r == R::Failed };
            } },
        { "delete-all",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &) {
                const bool done = SavedNotesList::deleteAll(s);
                return UnitSaid { done, !done };
            } },
        { "append new notes",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &) {
                const R r = SavedNotesList::appendNewNotes(s, { { "A", "A body" }, { "F", "f" } });
                return UnitSaid { r == R::Saved, r == R::Failed };
            } },
        // The colour unit tells nobody: the note starts whatever happens.
        { "colour",
            [](SqliteStateStore &s, const SavedNotesList::Reopened &) {
                ColorCycle::take(s, true, Palette::Count);
                return UnitSaid { std::nullopt, true };
            } },
    };
    // Each unit fails at each of its reads and writes in turn, however many it makes.
    for (const auto &[name, unit] : units) {
        QTest::addRow("%s, a step fails", name) << unit << false;
        QTest::addRow("%s, a step fails, transaction gone", name) << unit << true;
    }
}

void tst_SavedNotesList::failureInsideAUnitChangesNothing()
{
    QFETCH(ListUnit, unit);
    QFETCH(bool, rolledBack);
    // The step that fails moves on by one until the unit has no step left to fail: then it
    // went through.
    for (int failing = 1;; ++failing) {
        cleanup();
        init();
        seed({ "A", "B", "C", "D", "E" });
        QVERIFY(SavedNotesList::handOver(*m_store, 2));
        QVERIFY(m_store->writeValue("Color", 3));
        const QVariantList before = snapshot();
        const SavedNotesList::Reopened second { record(2), 2 };
        // Whether the unit went through: as it says, or for one that says nothing, as the store
        // shows once the fault is out of the way.
        const auto wentThrough
            = [&](const UnitSaid &said) { return said.done ? *said.done : snapshot() != before; };

        int step = 0;
        m_store->setStepHook([&](SqliteStateStore::Access, sqlite3 *db) {
            if (++step != failing)
                return;
            // I/O errors, a full disk or lost memory make SQLite drop the transaction itself.
            if (rolledBack)
                sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            failNextStep(db);
        });
        const UnitSaid said = unit(*m_store, second);
        m_store->setStepHook({});
        const bool done = wentThrough(said);

        if (step < failing) {
            // No step was left to fail: the unit went through, after at least one step.
            QVERIFY(done);
            QVERIFY(failing > 1);
            return;
        }
        // Nothing after the failed step was tried, nothing was kept, and the failure was told.
        QCOMPARE(step, failing);
        QVERIFY2(!done, qPrintable(QStringLiteral("step %1").arg(failing)));
        QVERIFY(said.told);
        QCOMPARE(snapshot(), before);
        // The store is not left inside a transaction: the same unit goes through now.
        QVERIFY(wentThrough(unit(*m_store, second)));
    }
}

QTEST_GUILESS_MAIN(tst_SavedNotesList)
#include "tst_savednoteslist.moc"
