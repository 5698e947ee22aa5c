// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "store/Schema.h"
#include "store/SqliteStateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <future>
#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace {

namespace K = SettingsKeys;
// Short names for the two arguments that the GetValue and SaveValue calls below repeat.
const QString App = K::App;
const QString Section = K::Section;

// One note's close: read the count, append the record after it, in one unit.
bool appendNote(SqliteStateStore &s, const QString &text)
{
    // The count is read inside the unit, so no other process can take the same number between the
    // read and the write. With Notes at 1, n is 2: Notes becomes 2 and the text goes under key 2.
    // If either write fails the work returns false, and the count is rolled back together with the
    // record.
    return s.runUnit([&] {
        const int n = s.readValue("Notes", 0).toInt() + 1;
        return s.writeValue("Notes", n) && s.writeValue(qint16(n), text);
    });
}

// What the store file alone says record 1 is, copied without its journal the way a backup or a
// sync tool copies it.
QString firstRecordInFileAlone(const QString &store, const QString &scratch)
{
    const QString copy = scratch + QStringLiteral("/alone.sqlite");
    // QTRY_COMPARE calls this again and again. QFile::copy refuses to overwrite, and a -wal or
    // -shm left by an earlier look at the copy would be read together with the new one.
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(copy + QLatin1String(suffix));
    // A text of its own, so that a failed copy matches neither "kept" nor the empty string that
    // stands for no record.
    if (!QFile::copy(store, copy))
        return QStringLiteral("(not copied)");
    sqlite3 *db = nullptr;
    QString record;
    if (sqlite3_open_v2(QFile::encodeName(copy).constData(), &db, SQLITE_OPEN_READWRITE, nullptr)
        == SQLITE_OK) {
        sqlite3_stmt *stmt = nullptr;
        // Numbered records are stored under their decimal text, so record 1 has the key '1'. If
        // the copy has no settings table yet, the prepare fails, stmt stays null and the record
        // stays empty.
        sqlite3_prepare_v2(db, "SELECT value FROM settings WHERE key = '1'", -1, &stmt, nullptr);
        if (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            record
                = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        // Finalizing a null statement does nothing, so the failed prepare needs no branch of its
        // own.
        sqlite3_finalize(stmt);
    }
    // SQLite usually hands out a handle even when the open fails, so it is closed on both paths.
    sqlite3_close_v2(db);
    return record;
}

// Another program's connection to the store.
struct Connection
{
    // Creates the file if there is none, because one test builds an old store from nothing through
    // this type. The result of the open is not looked at here: after a failed open, exec returns
    // false.
    Connection()
    {
        sqlite3_open_v2(QFile::encodeName(SqliteStateStore::defaultPath()).constData(), &db,
            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    }
    // Closing also ends a transaction still open, so a test that returns early on a failed check
    // does not leave the store held.
    ~Connection() { sqlite3_close_v2(db); }
    // A copy would close the same handle twice.
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;
    // Rows are dropped, but a SELECT still has its effect on locks: inside a BEGIN it fixes the
    // state of the store that this connection goes on seeing.
    bool exec(const char *sql)
    {
        return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    sqlite3 *db = nullptr;
};

// Runs in a child process started by the tests below, against the store its environment names.
int worker(const QByteArray &mode)
{
    // The exit codes tell the test what happened: 0 for done, 2 for a store that did not open, 3
    // for a failed append, 4 for an unknown mode.
    SqliteStateStore s;
    if (!s.open()) {
        std::fprintf(stderr, "worker: %s\n", qPrintable(s.lastError()));
        return 2;
    }
    if (mode.startsWith("append:")) {
        // "append:" is seven characters long, so "append:A" gives the tag "A" and the records A0
        // to A99. The tag keeps the records of two workers apart.
        const QByteArray tag = mode.mid(7);
        for (int i = 0; i < 100; ++i) {
            if (!appendNote(s, QString::fromLatin1(tag) + QString::number(i)))
                return 3;
        }
        return 0;
    }
    // Writes over the count and record 1, then stays inside the unit so that the parent can kill
    // the process with nothing committed.
    if (mode == "die-inside-unit") {
        s.runUnit([&] {
            s.writeValue("Notes", 999);
            s.writeValue(qint16(1), QStringLiteral("torn"));
            // Printed only after both writes, so the parent knows that the unit has changes to
            // lose when it reads this line.
            std::printf("inside\n");
            // Output to a pipe is buffered in blocks. Without the flush the line would stay in
            // this process and the parent would wait in vain.
            std::fflush(stdout);
            // Longer than the 20 seconds the parent waits for the line, so the unit is still open
            // when the kill comes. Left to itself, the work would return true and commit.
            std::this_thread::sleep_for(std::chrono::seconds(60));
            return true;
        });
        return 0;
    }
    return 4;
}

} // namespace

// Lets a key id travel in a test data column, where addColumn and QFETCH keep values as QVariant.
Q_DECLARE_METATYPE(SettingsKeys::Id)

class tst_SettingsService : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs init before and cleanup after each test function, and again for each data row,
    // so no row sees what another one stored. A slot whose name ends in _data supplies the rows
    // for the slot it is named after.
    void init();
    void cleanup();
    void valuesReadBackExactly_data();
    void valuesReadBackExactly();
    void strayHalfOfASurrogatePairStaysOneCharacter();
    void missingKeys();
    void numberedAndNamedKeysNeverMeet();
    void preferencesComeFromTheIniFile();
    void eachKeyLivesInOnePlace_data();
    void eachKeyLivesInOnePlace();
    void storeIsPrivate();
    void unitRollsBackWhenWorkFails();
    void savingUnitReachesStoreFile_data();
    void savingUnitReachesStoreFile();
    void saveReachesStoreFileOnceAReaderLetsGo_data();
    void saveReachesStoreFileOnceAReaderLetsGo();
    void busyStoreFailsAsBusyAndFreesAgain();
    void concurrentAppendsLoseNothing();
    void killInsideUnitLeavesStoreAsItWas();
    void unopenableStoreSaysWhy();
    void storeOfAnEarlierVersionOpensWithItsNotes();
    void storeOfAnEarlierVersionHeldAtItsFirstOpenWaitsItsTurn();

private:
    QProcess *startWorker(const QByteArray &mode);

    // Declared before the store, so that even without cleanup the store is destroyed first and the
    // folder under it last.
    std::unique_ptr<TempHome> m_home;
    std::unique_ptr<SqliteStateStore> m_store;
};

// The home has to exist before the store opens, since the store takes its default path from it. A
// check that fails here makes Qt Test skip the test function itself.
void tst_SettingsService::init()
{
    m_home = std::make_unique<TempHome>();
    QVERIFY(m_home->isValid());
    m_store = std::make_unique<SqliteStateStore>();
    QVERIFY2(m_store->open(), qPrintable(m_store->lastError()));
}

void tst_SettingsService::cleanup()
{
    // The store closes its files before the folder that holds them goes away.
    m_store.reset();
    m_home.reset();
}

void tst_SettingsService::valuesReadBackExactly_data()
{
    QTest::addColumn<QVariant>("value");

    // Has to come back as an empty text. The reading side passes "default" as its fallback, so an
    // empty value taken for a missing one would show.
    QTest::newRow("empty text") << QVariant(QString());
    QTest::newRow("leading and trailing spaces") << QVariant(QStringLiteral("  title  "));
    QTest::newRow("line breaks and tabs") << QVariant(QStringLiteral("a\r\nb\n\tc\r"));
    QTest::newRow("only spaces") << QVariant(QStringLiteral("   "));
    // The last character is invisible and turns the direction of the text after it, so it is added
    // by its code point.
    QTest::newRow("unicode") << QVariant(
        QStringLiteral("Zürich Ωmega 日本語 🗒️ ") + QChar(0x202E));
    // Must stay text: a column or a read that turned it into a number would give back 42 and lose
    // the zeros.
    QTest::newRow("text that looks like a number") << QVariant(QStringLiteral("0042"));
    // Three characters in all. Code that took the text as a C string would stop after the "a".
    QTest::newRow("NUL inside") << QVariant(
        QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"));
    QTest::newRow("long record") << QVariant(QString(20000, QLatin1Char('x')));
    QTest::newRow("integer") << QVariant(7);
    QTest::newRow("zero") << QVariant(0);
    QTest::newRow("negative 16-bit") << QVariant(int(qint16(-32768)));
    QTest::newRow("largest 16-bit") << QVariant(32767);
}

void tst_SettingsService::valuesReadBackExactly()
{
    QFETCH(QVariant, value);
    // The same value goes under a named and a numbered key, since both kinds have to keep it
    // alike.
    QVERIFY(m_store->writeValue("Color", value));
    QVERIFY(m_store->writeValue(qint16(3), value));

    // Read back through a fresh connection, as another note would.
    SqliteStateStore other;
    QVERIFY(other.open());
    for (const SettingsKey &key : { SettingsKey("Color"), SettingsKey(qint16(3)) }) {
        const QVariant back = other.readValue(key, QStringLiteral("default"));
        // The type is checked apart from the value, because QVariant finds an int equal to a
        // 64-bit integer of the same value, and SQLite's own integers have 64 bits.
        QCOMPARE(back.typeId(),
            value.typeId() == QMetaType::QString ? int(QMetaType::QString) : int(QMetaType::Int));
        QCOMPARE(back, value);
    }
}

void tst_SettingsService::strayHalfOfASurrogatePairStaysOneCharacter()
{
    // Cutting a title after 30 code units can split a pair; what follows must survive.
    const QString cut = QStringLiteral("abc") + QChar(0xD83D) + QStringLiteral("body");
    // Half a pair has no valid UTF-8 form, so the store may put another character in its place,
    // but just one. The text has 3 + 1 + 4 = 8 units; the size and both ends are checked, and the
    // unit at index 3 is left open.
    QVERIFY(m_store->writeValue(qint16(1), cut));
    const QString back = m_store->readValue(qint16(1)).toString();
    QCOMPARE(back.size(), cut.size());
    QCOMPARE(back.left(3), QStringLiteral("abc"));
    QCOMPARE(back.mid(4), QStringLiteral("body"));
}

void tst_SettingsService::missingKeys()
{
    // The fallback comes back as it was given, here a number and on the next line a text. The
    // second result also shows that the first fallback was not stored.
    QCOMPARE(m_store->readValue("Notes", 0), QVariant(0));
    QCOMPARE(m_store->readValue("Notes", QStringLiteral("x")), QVariant(QStringLiteral("x")));
    const QVariant none = m_store->readValue(qint16(5));
    // With no fallback the result is an invalid QVariant, which tells a missing key from a stored
    // empty text.
    QVERIFY(!none.isValid());
    QCOMPARE(none.toString(), QString()); // callers take it as text
    // Reading with a default writes nothing.
    QVERIFY(!m_store->readValue("Notes").isValid());
}

void tst_SettingsService::numberedAndNamedKeysNeverMeet()
{
    QVERIFY(m_store->writeValue("Notes", 2));
    // The qint16 cast picks the numbered form of the key. The sign belongs to the number, so 1 and
    // -1 are two records.
    QVERIFY(m_store->writeValue(qint16(1), QStringLiteral("first")));
    QVERIFY(m_store->writeValue(qint16(-1), QStringLiteral("negative")));
    QCOMPARE(m_store->readValue(qint16(1)).toString(), QStringLiteral("first"));
    QCOMPARE(m_store->readValue(qint16(-1)).toString(), QStringLiteral("negative"));
    QCOMPARE(m_store->readValue("Notes").toInt(), 2);
    // Another application or section is another place.
}

void tst_SettingsService::preferencesComeFromTheIniFile()
{
    const QString path = IniPreferences::userFilePath();
    // The home is new and QFile does not create folders, so the one for the file is made first.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The font name holds a comma without quotes, which QSettings would split into a list. The
    // checks below want the value back as one text.
    f.write("; my own comment\n[Plinnet]\nFont=DejaVu Serif, Book\nFontSize=12\nPlaysound=0\n");
    f.close();

    DesktopSettingsService s;
    QCOMPARE(s.GetValue(App, Section, "Font", QStringLiteral("Tahoma")).toString(),
        QStringLiteral("DejaVu Serif, Book"));
    QCOMPARE(
        s.GetValue(App, Section, "FontSize", QStringLiteral("8")).toString(), QStringLiteral("12"));
    // The value comes back as the text in the file, even though the fallback given here is a
    // number.
    QCOMPARE(s.GetValue(App, Section, "Playsound", 1).toString(), QStringLiteral("0"));
    QCOMPARE(s.GetValue(App, Section, "FontBold", QStringLiteral("False")).toString(),
        QStringLiteral("False"));
    // Preferences are the user's: the program never writes them, and the file keeps its comments.
    QVERIFY(!s.SaveValue(App, Section, "Font", QStringLiteral("Arial")));
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(f.readAll().startsWith("; my own comment"));
}

void tst_SettingsService::eachKeyLivesInOnePlace_data()
{
    QTest::addColumn<K::Id>("id");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("preference");

    // Each key under the name, and in the place, that files and stores people have hold it.
    struct Place
    {
        // The names and places are spelled out in the table and not taken from SettingsKeys, so a
        // change there that would orphan people's existing values fails the test.
        K::Id id;
        const char *key;
        bool preference;
    };
    // clang-format off
    constexpr Place Places[] = {
        { K::Font,          "Font",          true },
        { K::FontBold,      "FontBold",      true },
        { K::FontItalic,    "FontItalic",    true },
        { K::FontSize,      "FontSize",      true },
        { K::ForeColor,     "ForeColor",     true },
        { K::OpenSnd,       "OpenSnd",       true },
        { K::CloseSnd,      "CloseSnd",      true },
        { K::Playsound,     "Playsound",     true },
        { K::Closesound,    "Closesound",    true },
        { K::Autocolor,     "Autocolor",     true },
        { K::ReopenAtLogin, "ReopenAtLogin", true },
        { K::Color,         "Color",         false },
        { K::Notes,         "Notes",         false },
        { K::IsNew,         "IsNew",         false },
        { K::LastDeleteAll, "LastDeleteAll", false },
        { K::SyncFolder,     "SyncFolder",     false },
        { K::SyncLastChange, "SyncLastChange", false },
        { K::SyncConflicts,  "SyncConflicts",  false },
    };
    // clang-format on
    static_assert(std::size(Places) == std::size_t(K::KeyCount), "every key has its row");
    // The assert above compares counts, so an id added before KeyCount stops the build until it
    // has a row. The row is named after its key, which then shows in a failure.
    for (const Place &place : Places)
        QTest::newRow(place.key) << place.id << QString::fromLatin1(place.key) << place.preference;
}

void tst_SettingsService::eachKeyLivesInOnePlace()
{
    QFETCH(K::Id, id);
    QFETCH(QString, key);
    QFETCH(bool, preference);
    QCOMPARE(QString::fromLatin1(K::setting(id).name), key);
    QCOMPARE(K::isPreference(id), preference);

    // The same key in both places, as a hand-edited file or a foreign row could have it.
    const QString path = IniPreferences::userFilePath();
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[Plinnet]\n" + key.toUtf8() + "=from file\n");
    f.close();
    // The two places hold different texts, "from file" and "from store", so each read below shows
    // which one answered.
    QVERIFY(m_store->writeValue(key, QStringLiteral("from store")));

    // A preference is read from the file and never written, not even into the store; state is
    // the store's.
    DesktopSettingsService settings;
    if (preference) {
        QCOMPARE(settings.GetValue(App, Section, key).toString(), QStringLiteral("from file"));
        QVERIFY(!settings.SaveValue(App, Section, key, QStringLiteral("written")));
        // A refused save must not end up in the other place either, so the store still has its
        // first text.
        QCOMPARE(m_store->readValue(key).toString(), QStringLiteral("from store"));
    } else {
        // Reads and writes by id, then checks under the literal name, so the id has to lead to the
        // row that existing stores use.
        QCOMPARE(K::read(*m_store, id).toString(), QStringLiteral("from store"));
        QVERIFY(K::write(*m_store, id, QStringLiteral("written")));
        QCOMPARE(m_store->readValue(key).toString(), QStringLiteral("written"));
    }
}

void tst_SettingsService::storeIsPrivate()
{
    const QString path = SqliteStateStore::defaultPath();
    // Gives the permission bits alone. A file that cannot be examined gives 0, which matches none
    // of the expected modes, so a missing file fails the test.
    const auto mode = [](const QString &file) {
        struct stat st
        {
        };
        return ::stat(QFile::encodeName(file).constData(), &st) == 0 ? st.st_mode & 0777 : 0u;
    };
    // SQLite keeps recent changes in the -wal file, so it needs the same protection as the store
    // itself.
    const QStringList files
        = { path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm") };
    QCOMPARE(mode(QFileInfo(path).absolutePath()), 0700u);
    for (const QString &file : files)
        QVERIFY2(mode(file) == 0600u, qPrintable(file));

    // Files left readable by others (by an older version, a copy, a restore) are made private
    // again when the store next opens.
    m_store.reset();
    // Changing permissions fails for a file that is not there, so this also needs the two journal
    // files to outlast the store's close.
    for (const QString &file : files)
        QVERIFY(QFile::setPermissions(
            file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    m_store = std::make_unique<SqliteStateStore>();
    QVERIFY(m_store->open());
    for (const QString &file : files)
        QVERIFY2(mode(file) == 0600u, qPrintable(file));
}

void tst_SettingsService::unitRollsBackWhenWorkFails()
{
    QVERIFY(m_store->writeValue("Notes", 1));
    // runUnit hands the work's false on to its caller after undoing the write of 2.
    const bool committed = m_store->runUnit([&] {
        m_store->writeValue("Notes", 2);
        return false;
    });
    QVERIFY(!committed);
    QCOMPARE(m_store->readValue("Notes").toInt(), 1);
    // Shows that the failed unit left no transaction open. The count goes from 1 to 2; had the
    // undone write stayed, it would be 3 here.
    QVERIFY(appendNote(*m_store, QStringLiteral("after")));
    QCOMPARE(m_store->readValue("Notes").toInt(), 2);
}

void tst_SettingsService::savingUnitReachesStoreFile_data()
{
    QTest::addColumn<bool>("otherNoteOpen");
    QTest::addColumn<bool>("closesAtOnce");
    // There is no row for a lone note that closes at once, since SQLite itself folds the journal
    // back when the last connection closes.
    QTest::newRow("alone, from the event loop") << false << false;
    QTest::newRow("another note open, from the event loop") << true << false;
    QTest::newRow("another note open, closing at once") << true << true;
}

void tst_SettingsService::savingUnitReachesStoreFile()
{
    QFETCH(bool, otherNoteOpen);
    QFETCH(bool, closesAtOnce);
    const QString store = SqliteStateStore::defaultPath();
    // Another note with the store open, as SQLite folds the journal back on close only for the
    // last connection.
    SqliteStateStore other;
    if (otherNoteOpen) {
        QVERIFY(other.open());
        // The read makes the second connection really use the store. Its unit is over before the
        // save, so it holds no old state that would keep the journal from being folded back.
        QVERIFY(other.runReadUnit([&] { return !other.readValue("Notes").isValid(); }));
    }
    QVERIFY(appendNote(*m_store, QStringLiteral("kept")));
    // The commit itself leaves it in the journal: the unit does not wait for the copy.
    QCOMPARE(firstRecordInFileAlone(store, m_home->path()), QString());
    if (closesAtOnce) {
        // No event loop runs between the append and the check after this, so close has to do the
        // copying itself.
        m_store->close();
        QCOMPARE(firstRecordInFileAlone(store, m_home->path()), QStringLiteral("kept"));
    } else {
        // QTRY_COMPARE runs the event loop between its tries, which gives the copying put off by
        // the commit its chance to happen.
        QTRY_COMPARE(firstRecordInFileAlone(store, m_home->path()), QStringLiteral("kept"));
    }
}

void tst_SettingsService::saveReachesStoreFileOnceAReaderLetsGo_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the note stays open") << QStringLiteral("open");
    QTest::newRow("the note closes, the next to open folds it in") << QStringLiteral("next");
    QTest::newRow("the note's process waits for the reader") << QStringLiteral("waits");
}

void tst_SettingsService::saveReachesStoreFileOnceAReaderLetsGo()
{
    QFETCH(QString, how);
    const QString store = SqliteStateStore::defaultPath();
    // Short pauses let more than thirty tries fit into the time QTRY_VERIFY waits. They are set
    // before the save that starts the tries.
    m_store->setCheckpointPauses(1, 8);
    // Another program reads the store from before the save on: SQLite cannot fold the save into
    // the file while that reader may still need the file as it was.
    Connection reader;
    // BEGIN alone does not yet hold anything. The SELECT fixes the state the reader sees, and the
    // open transaction keeps it until COMMIT.
    QVERIFY(reader.exec("BEGIN") && reader.exec("SELECT count(*) FROM settings"));
    QVERIFY(appendNote(*m_store, QStringLiteral("kept")));

    if (how == QLatin1String("open")) {
        // Tried again and again, well past a handful of tries, while the reader holds on.
        QTRY_VERIFY(m_store->checkpointsTried() > 30);
        // The tries so far must have left the file as the reader needs it, and must not count as
        // done.
        QCOMPARE(firstRecordInFileAlone(store, m_home->path()), QString());
        QVERIFY(reader.exec("COMMIT"));
        QTRY_COMPARE(firstRecordInFileAlone(store, m_home->path()), QStringLiteral("kept"));
        // Done: nothing more wakes the note.
        QVERIFY(!m_store->checkpointWaiting());
    } else if (how == QLatin1String("next")) {
        // Closes while the reader still holds on, so this store cannot fold the save in before it
        // goes.
        m_store->close();
        QCOMPARE(firstRecordInFileAlone(store, m_home->path()), QString());
        // This store writes nothing of its own: opening it must be enough to take up the copying
        // the closed one left undone.
        SqliteStateStore next;
        next.setCheckpointPauses(1, 8);
        QVERIFY(next.open());
        QVERIFY(reader.exec("COMMIT"));
        QTRY_COMPARE(firstRecordInFileAlone(store, m_home->path()), QStringLiteral("kept"));
        QVERIFY(!next.checkpointWaiting());
    } else {
        // closeWaitingForFoldBack blocks this thread, so the reader is let go from a second one.
        // The order is fixed by the promise: the store calls back once it is waiting, the thread
        // commits, the fold succeeds and the close returns.
        std::promise<void> waiting;
        std::thread letGo([&] {
            waiting.get_future().wait();
            reader.exec("COMMIT");
        });
        bool withdrawn = false;
        // The callback may run just once, since a promise takes its value a single time. The join
        // below depends on it too, as the thread ends only after it.
        m_store->closeWaitingForFoldBack(60000, [&] {
            withdrawn = true;
            waiting.set_value();
        });
        letGo.join();
        QVERIFY(withdrawn);
        QCOMPARE(firstRecordInFileAlone(store, m_home->path()), QStringLiteral("kept"));
    }
}

void tst_SettingsService::busyStoreFailsAsBusyAndFreesAgain()
{
    QVERIFY(appendNote(*m_store, QStringLiteral("first")));
    // Each attempt below is meant to fail, so the store should give up quickly.
    m_store->setBusyTimeout(20);
    sqlite3 *holder = nullptr;
    QCOMPARE(sqlite3_open_v2(QFile::encodeName(SqliteStateStore::defaultPath()).constData(),
                 &holder, SQLITE_OPEN_READWRITE, nullptr),
        SQLITE_OK);
    // In WAL mode this shuts out other writers but not readers, which is what lets the reads in
    // the loop succeed.
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    // The message handler is a plain function pointer, so its lambda cannot capture and the
    // counter has to be static. A static keeps its value between runs, hence the reset.
    static int busyLines = 0;
    busyLines = 0;
    const QtMessageHandler previous
        = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &message) {
              if (message.contains(QLatin1String("the notes store is busy")))
                  ++busyLines;
          });
    // A note waiting for the store tries again every moment, reading meanwhile, and says so once.
    for (int attempt = 0; attempt < 5; ++attempt) {
        QVERIFY(!appendNote(*m_store, QStringLiteral("waits")));
        QVERIFY(m_store->storeBusy());
        // Reading goes on meanwhile.
        QVERIFY(m_store->runReadUnit(
            [&] { return m_store->readValue(qint16(1)).toString() == QLatin1String("first"); }));
    }
    // Five failed attempts make a single line, because they belong to one wait.
    QCOMPARE(busyLines, 1);

    QCOMPARE(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    // A unit that succeeds ends the wait. It clears storeBusy, and the next failure is reported
    // anew, which brings the total to 2.
    QVERIFY(appendNote(*m_store, QStringLiteral("waits")));
    QVERIFY(!m_store->storeBusy());
    // The next wait is another, said again.
    QCOMPARE(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    QVERIFY(!appendNote(*m_store, QStringLiteral("waits again")));
    QCOMPARE(busyLines, 2);
    qInstallMessageHandler(previous);
    QCOMPARE(sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close_v2(holder);
    // A failure of another kind is no busy store.
    QVERIFY(!m_store->runUnit([] { return false; }));
    QVERIFY(!m_store->storeBusy());
}

// Starts this same executable again. The variable makes its main run the worker, and the rest of
// the environment is passed on so that the child opens the store of the current test.
QProcess *tst_SettingsService::startWorker(const QByteArray &mode)
{
    // The test object owns the process and deletes it at its own end.
    auto *p = new QProcess(this);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("PLINNET_TEST_WORKER"), QString::fromLatin1(mode));
    p->setProcessEnvironment(env);
    // The worker's error messages appear in the test's output, while its standard output stays
    // readable here for the "inside" line.
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), {});
    return p;
}

void tst_SettingsService::concurrentAppendsLoseNothing()
{
    // Both workers are started before either is waited for, so that their appends can overlap.
    QProcess *a = startWorker("append:A");
    QProcess *b = startWorker("append:B");
    QVERIFY(a->waitForFinished(60000) && b->waitForFinished(60000));
    QCOMPARE(a->exitCode(), 0);
    QCOMPARE(b->exitCode(), 0);

    // If both workers could read 57 and both write 58, one record would overwrite the other and
    // the total would fall short of 200.
    QCOMPARE(m_store->readValue("Notes").toInt(), 200);
    QSet<QString> seen;
    for (qint16 n = 1; n <= 200; ++n)
        seen.insert(m_store->readValue(n).toString());
    // Two hundred numbers have to give two hundred different texts, so no record was stored under
    // two numbers.
    QCOMPARE(seen.size(), 200);
    QVERIFY(seen.contains(QStringLiteral("A99")) && seen.contains(QStringLiteral("B0")));
}

void tst_SettingsService::killInsideUnitLeavesStoreAsItWas()
{
    QVERIFY(appendNote(*m_store, QStringLiteral("kept")));
    QProcess *p = startWorker("die-inside-unit");
    QVERIFY(p->waitForReadyRead(20000));
    // Waits until the worker has made its writes. A kill before that would prove nothing.
    QCOMPARE(p->readLine().trimmed(), QByteArray("inside"));
    // On Unix this ends the process without running any of its own code, so the undoing is left to
    // SQLite and the next connection.
    p->kill();
    QVERIFY(p->waitForFinished(20000));

    SqliteStateStore after;
    QVERIFY(after.open());
    QCOMPARE(after.readValue("Notes").toInt(), 1);
    QCOMPARE(after.readValue(qint16(1)).toString(), QStringLiteral("kept"));
    // And the store is usable again at once.
    QVERIFY(appendNote(after, QStringLiteral("next")));
}

void tst_SettingsService::unopenableStoreSaysWhy()
{
    // A file where the store's folder belongs: the store cannot be made, whoever runs the test.
    QFile blocker(m_home->filePath(QStringLiteral("blocked")));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Set after init has opened its own store, so it is the new store below that has to put its
    // folder where a file is.
    qputenv("XDG_DATA_HOME", QFile::encodeName(blocker.fileName()));
    SqliteStateStore s;
    QVERIFY(!s.open());
    QVERIFY2(s.lastError().contains(QStringLiteral("blocked")), qPrintable(s.lastError()));
    // A store that did not open refuses each write and unit, even one whose work would return
    // true.
    QVERIFY(!s.writeValue("Notes", 1));
    QVERIFY(!s.runUnit([] { return true; }));
}

void tst_SettingsService::storeOfAnEarlierVersionOpensWithItsNotes()
{
    m_store->close();
    const QString path = SqliteStateStore::defaultPath();
    // Removes the store init made, which already has the current schema. The journal files go too,
    // or SQLite could apply them to the new file of the same name.
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
    // A store as versions before the schema's version made it (user_version 0): its login marks
    // in their first form, without the columns that name an open note.
    sqlite3 *old = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(path).constData(), &old), SQLITE_OK);
    // Makes an SQL text literal by doubling each quote: it's becomes 'it''s'.
    const auto text = [](const QString &t) {
        return QLatin1Char('\'') + QString(t).replace(QLatin1Char('\''), QStringLiteral("''"))
            + QLatin1Char('\'');
    };
    const QString first = NoteRecord::build({ QStringLiteral("First"), QStringLiteral("one") });
    const QString second = NoteRecord::build({ QStringLiteral("Second"), QStringLiteral("two") });
    // Both records are put in by one arg call with two texts, so a percent sign in the first is
    // not taken for a place to fill. The second record is used twice, as note 2 and as the login
    // mark for number 2.
    const QString made
        = QStringLiteral("PRAGMA journal_mode = WAL;"
                         "CREATE TABLE settings(app TEXT, section TEXT, key TEXT, value,"
                         " PRIMARY KEY(app, section, key));"
                         "CREATE TABLE drafts(pid INTEGER, started INTEGER, boot TEXT,"
                         " record TEXT, PRIMARY KEY(pid, started, boot));"
                         "CREATE TABLE login_notes(id INTEGER PRIMARY KEY AUTOINCREMENT,"
                         " number INTEGER, record TEXT);"
                         "INSERT INTO settings VALUES('Ventrask', 'Plinnet', 'Notes', 2),"
                         " ('Ventrask', 'Plinnet', '1', %1), ('Ventrask', 'Plinnet', '2', %2),"
                         " ('Ventrask', 'Plinnet', 'Color', 4);"
                         "INSERT INTO drafts VALUES(41, 7, 'boot', 'a draft');"
                         "INSERT INTO login_notes(number, record) VALUES(2, %2);")
              .arg(text(first), text(second));
    QCOMPARE(sqlite3_exec(old, made.toUtf8().constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(old);

    // Looks at the file through a connection of its own, so it sees what was committed and not
    // what the store believes. A failed read gives -1, which cannot pass for the old version 0.
    const auto version = [&] {
        sqlite3 *db = nullptr;
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &stmt, nullptr);
        const int v = stmt && sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
        sqlite3_finalize(stmt);
        sqlite3_close(db);
        return v;
    };
    QCOMPARE(version(), 0);

    SqliteStateStore s;
    QVERIFY2(s.open(), qPrintable(s.lastError()));
    QCOMPARE(version(), Schema::Version);
    // Everything it held is there, and everything this version does works on it.
    QCOMPARE(SavedNotesList::readListing(s).captions, (QStringList { "First", "Second" }));
    QCOMPARE(K::readInt16(s, K::Color), qint16(4));
    // The same three values as the row in the old drafts table, so the draft must be found under
    // this owner.
    const DraftOwner owner { 41, 7, QStringLiteral("boot") };
    QCOMPARE(s.draftOwners(), QList<DraftOwner> { owner });
    QCOMPARE(s.readDraft(owner).toString(), QStringLiteral("a draft"));
    // Needs the columns that the old login_notes table lacks, so it works only if opening the
    // store added them.
    QVERIFY(s.runUnit([&] { return s.markOpenNote(owner); }));
    const QList<LoginMark> marks = s.loginMarks();
    // The mark from the old store comes first with its number and record, then the new one with
    // its owner.
    QCOMPARE(marks.size(), 2);
    QCOMPARE(marks.at(0).number, qint16(2));
    QCOMPARE(marks.at(0).record, second);
    QCOMPARE(marks.at(1).owner, owner);
    QCOMPARE(SavedNotesList::append(s, { QStringLiteral("Third"), QStringLiteral("three") }),
        SavedNotesList::SaveResult::Saved);
    QVERIFY(s.runUnit([&] { return s.keepDeletedList({ QStringLiteral("kept") }) != 0; }));

    // Opened again, it stays as it is now.
    s.close();
    // The second open finds the current version and must neither repeat the changes nor lose the
    // third note.
    QVERIFY(s.open());
    QCOMPARE(version(), Schema::Version);
    QCOMPARE(SavedNotesList::readListing(s).captions, (QStringList { "First", "Second", "Third" }));
}

void tst_SettingsService::storeOfAnEarlierVersionHeldAtItsFirstOpenWaitsItsTurn()
{
    m_store->close();
    const QString path = SqliteStateStore::defaultPath();
    for (const char *suffix : { "", "-wal", "-shm" })
        QFile::remove(path + QLatin1String(suffix));
    // A store as the versions before the drafts left it: the settings alone, user_version 0.
    {
        // The block closes this connection before the holder opens, so the holder is the one
        // program in the way.
        Connection old;
        const QString first = NoteRecord::build({ QStringLiteral("First"), QStringLiteral("one") });
        QVERIFY(old.exec("PRAGMA journal_mode = WAL"));
        QVERIFY(old.exec("CREATE TABLE settings(app TEXT, section TEXT, key TEXT, value,"
                         " PRIMARY KEY(app, section, key))"));
        QVERIFY(old.exec(QStringLiteral("INSERT INTO settings VALUES('Ventrask', 'Plinnet', "
                                        "'Notes', 1), ('Ventrask', 'Plinnet', '1', '%1')")
                             .arg(first)
                             .toUtf8()
                             .constData()));
    }
    // Another program holds it for writing when this version first opens it.
    Connection holder;
    // Takes the right to write at once, without writing anything. Readers are still let in.
    QVERIFY(holder.exec("BEGIN IMMEDIATE"));
    SqliteStateStore s;
    s.setBusyTimeout(20);
    // Opening succeeds although the schema cannot be brought up to date while the store is held.
    QVERIFY2(s.open(), qPrintable(s.lastError()));
    // It reads as it is: the notes, and no drafts where there is no table for them yet.
    QCOMPARE(SavedNotesList::readListing(s).captions, QStringList { "First" });
    QVERIFY(s.runReadUnit([&] { return s.draftOwners().isEmpty(); }));
    // What writes waits its turn, as for any store held.
    const DraftOwner owner { 41, 7, QStringLiteral("boot") };
    // Fails because the store is held, and storeBusy has to say so, as it does for an ordinary
    // write.
    QVERIFY(!s.runUnit([&] { return s.putDraft(owner, QStringLiteral("a draft")); }));
    QVERIFY(s.storeBusy());

    QVERIFY(holder.exec("COMMIT"));
    // The same unit as before now succeeds. The draft needs a table the old store did not have, so
    // the change of schema that open had to leave must have been made by now.
    QVERIFY(s.runUnit([&] { return s.putDraft(owner, QStringLiteral("a draft")); }));
    QCOMPARE(s.draftOwners(), QList<DraftOwner> { owner });
    QCOMPARE(SavedNotesList::append(s, { QStringLiteral("Second"), QStringLiteral("two") }),
        SavedNotesList::SaveResult::Saved);
    sqlite3_stmt *stmt = nullptr;
    // Read through the holder's connection, which sees the new version only if it was committed.
    QCOMPARE(sqlite3_prepare_v2(holder.db, "PRAGMA user_version", -1, &stmt, nullptr), SQLITE_OK);
    QCOMPARE(sqlite3_step(stmt), SQLITE_ROW);
    QCOMPARE(sqlite3_column_int(stmt, 0), Schema::Version);
    sqlite3_finalize(stmt);
    QCOMPARE(SavedNotesList::readListing(s).captions, (QStringList { "First", "Second" }));
}

// Written out in place of QTEST_MAIN because the executable has two roles: with the variable set
// it is a worker and returns the worker's exit code, otherwise it runs the tests.
int main(int argc, char *argv[])
{
    const QByteArray mode = qgetenv("PLINNET_TEST_WORKER");
    // Made before the choice of role, so worker and tests alike have it. The tests also need it
    // for the event loop and for the path startWorker runs.
    QCoreApplication app(argc, argv);
    if (!mode.isEmpty())
        return worker(mode);
    tst_SettingsService tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_settingsservice.moc"
