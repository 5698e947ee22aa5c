// SPDX-License-Identifier: GPL-3.0-or-later
#include "SeededList.h"
#include "TempHome.h"

#include "app/DamagedStore.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "store/DamageWatch.h"
#include "store/ForeignSchema.h"
#include "store/HelperSalvage.h"
#include "store/SqliteStateStore.h"
#include "store/StoreReplacement.h"
#include "store/TableSalvage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <csignal>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace K = SettingsKeys;

namespace {

constexpr int PageSize = 16384;
constexpr int Records = 120;
// A well-used list: the saved notes fill a few dozen pages, under a table of two levels.
constexpr int ManyRecords = 300;

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    for (char &c : bytes)
        c = char(gen.bounded(256));
    return bytes;
}

// Record n, a couple of kilobytes like a real note, so the table spans many pages.
QString noteRecord(int n)
{
    return NoteRecord::build(
        { QStringLiteral("Note %1").arg(n), QStringLiteral("line %1 ").arg(n).repeated(180) });
}

uint modeOf(const QString &path)
{
    struct stat st
    {
    };
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0u;
}

// Every name in the folder, links included.
QStringList namesIn(const QString &folder)
{
    return QDir(folder).entryList(
        QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// The step at which a child process's rescue is cut off.
QByteArray cutAt;

// One raw connection, for what the program never does: looking at pages, folding the journal in.
struct Raw
{
    explicit Raw(const QString &path) { sqlite3_open(QFile::encodeName(path).constData(), &db); }
    ~Raw() { sqlite3_close(db); }
    QList<qint64> ints(const char *sql, const QString &bound = QString())
    {
        QList<qint64> values;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        const QByteArray b = bound.toUtf8();
        if (!bound.isNull())
            sqlite3_bind_text(stmt, 1, b.constData(), int(b.size()), SQLITE_STATIC);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values << sqlite3_column_int64(stmt, 0);
        sqlite3_finalize(stmt);
        return values;
    }
    QStringList texts(const char *sql)
    {
        QStringList values;
        sqlite3_stmt *stmt = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
        while (sqlite3_step(stmt) == SQLITE_ROW)
            values << QString::fromUtf8(
                reinterpret_cast<const char *>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return values;
    }
    sqlite3 *db = nullptr;
};

} // namespace

// A damaged store: set aside exactly as it was, and what can be read of it back in a new one.
class tst_StoreRescue : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void damagedStoreIsSetAsideAndReadBack_data();
    void damagedStoreIsSetAsideAndReadBack();
    void damagedIndexLosesNothing();
    void twoNotesFindingItDamagedRescueItOnce();
    void anEarlierCopyIsNeverOverwritten_data();
    void anEarlierCopyIsNeverOverwritten();
    void otherNotesMoveOverToTheNewStore();
    void everyNoteOnASoundPageComesBack_data();
    void everyNoteOnASoundPageComesBack();
    void nothingIsReadWithoutTheHelper_data();
    void nothingIsReadWithoutTheHelper();
    void withoutTheHelperTheTablesGiveBackWhatTheyReach_data();
    void withoutTheHelperTheTablesGiveBackWhatTheyReach();
    void aLinkedStoreIsRescuedWhereItLives();
    void aRescueCutOffIsDoneAgain_data();
    void aRescueCutOffIsDoneAgain();
    void noNameBesideTheStoreIsFollowed_data();
    void noNameBesideTheStoreIsFollowed();
    void aPlantedDefinitionRunsNothing_data();
    void aPlantedDefinitionRunsNothing();
    void aForeignDefinitionIsMadeAlone_data();
    void aForeignDefinitionIsMadeAlone();

private:
    // A sound store of saved notes and one draft, wholly in its file.
    void makeStore(int records = Records);
    // Overwrites page (counted from 1) with random bytes; the journal goes unless it is kept.
    void overwritePage(qint64 page, qsizetype size = PageSize, bool keepJournal = false);
    // Overwrites a page in the middle of the table or index with random bytes; the journal goes
    // unless it is kept.
    void overwritePageOf(const QString &name, bool keepJournal = false);
    QStringList damagedCopies() const;
    // Each row of the settings table, in row id order, as its key and the leaf page it stands
    // on: the table's leaves, in order, hold its rows in row id order. Empty when the leaves do
    // not hold every row.
    QList<std::pair<QString, qint64>> settingsLeaves() const;

    std::unique_ptr<TempHome> m_home;
    QString m_path;
};

void tst_StoreRescue::init()
{
    m_home = std::make_unique<TempHome>();
    m_path = SqliteStateStore::defaultPath();
}

void tst_StoreRescue::cleanup()
{
    m_home.reset();
}

void tst_StoreRescue::makeStore(int records)
{
    {
        SqliteStateStore s;
        QVERIFY(s.open());
        QVERIFY(K::write(s, K::Color, 5));
        for (int n = 1; n <= records; ++n)
            QCOMPARE(
                SavedNotesList::appendRecord(s, noteRecord(n)), SavedNotesList::SaveResult::Saved);
        QVERIFY(s.runUnit([&] { return s.putDraft({ 77, 8, QStringLiteral("boot") }, "draft"); }));
    }
    Raw raw(m_path);
    sqlite3_exec(raw.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void tst_StoreRescue::overwritePageOf(const QString &name, bool keepJournal)
{
    QList<qint64> leaves;
    {
        Raw raw(m_path);
        leaves = raw.ints(
            "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno",
            name);
    }
    QVERIFY2(!leaves.isEmpty(), qPrintable(name));
    overwritePage(leaves.at(leaves.size() / 2), PageSize, keepJournal);
}

void tst_StoreRescue::overwritePage(qint64 page, qsizetype size, bool keepJournal)
{
    for (const char *suffix : { "-wal", "-shm" }) {
        if (!keepJournal)
            QFile::remove(m_path + QLatin1String(suffix));
    }
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek((page - 1) * PageSize));
    QCOMPARE(file.write(randomBytes(size, 13)), size);
}

QStringList tst_StoreRescue::damagedCopies() const
{
    return QDir(QFileInfo(m_path).absolutePath())
        .entryList({ QStringLiteral("notes.sqlite.damaged-*") }, QDir::Files, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("-\\d{6}(-\\d+)?$")));
}

QList<std::pair<QString, qint64>> tst_StoreRescue::settingsLeaves() const
{
    Raw raw(m_path);
    const QByteArray leaves
        = " FROM dbstat WHERE name = 'settings' AND pagetype = 'leaf' ORDER BY path";
    const QList<qint64> pages = raw.ints(("SELECT pageno" + leaves).constData());
    const QList<qint64> cells = raw.ints(("SELECT ncell" + leaves).constData());
    const QStringList keys = raw.texts("SELECT key FROM settings ORDER BY rowid");
    QList<std::pair<QString, qint64>> rows;
    if (pages.size() != cells.size())
        return rows;
    for (qsizetype leaf = 0; leaf < pages.size(); ++leaf) {
        for (qint64 c = 0; c < cells.at(leaf) && rows.size() < keys.size(); ++c)
            rows.append({ keys.at(rows.size()), pages.at(leaf) });
    }
    if (rows.size() != keys.size())
        rows.clear();
    return rows;
}

void tst_StoreRescue::damagedStoreIsSetAsideAndReadBack_data()
{
    QTest::addColumn<bool>("randomFile");
    QTest::newRow("a file of random bytes") << true;
    QTest::newRow("a page of the saved notes overwritten") << false;
}

void tst_StoreRescue::damagedStoreIsSetAsideAndReadBack()
{
    QFETCH(bool, randomFile);
    // What can be read, found key by key, another way than the rescue reads.
    QStringList readable;
    if (randomFile) {
        QDir().mkpath(QFileInfo(m_path).absolutePath());
        QFile f(m_path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(randomBytes(64 * 1024, 7));
    } else {
        makeStore();
        overwritePageOf(QStringLiteral("settings"));
        QFile::copy(m_path, m_path + QStringLiteral(".probe"));
        Raw probe(m_path + QStringLiteral(".probe"));
        for (int n = 1; n <= Records; ++n) {
            if (!probe
                     .ints("SELECT length(value) FROM settings WHERE app = 'Ventrask'"
                           " AND section = 'Plinnet'"
                           " AND key = ?1",
                         QString::number(n))
                     .isEmpty())
                readable << noteRecord(n);
        }
        QVERIFY2(readable.size() < Records && readable.size() > Records / 2,
            qPrintable(QString::number(readable.size())));
        QFile::remove(m_path + QStringLiteral(".probe"));
    }
    const QByteArray damaged = readAll(m_path);

    SqliteStateStore s;
    // Opening, or reading the list, is where SQLite tells.
    if (s.open())
        SavedNotesList::readListing(s);
    QVERIFY(s.isDamaged());
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY2(r.rescued && r.open, qPrintable(r.error));

    QCOMPARE(damagedCopies(), QStringList { QFileInfo(r.damagedCopy).fileName() });
    QVERIFY(readAll(r.damagedCopy) == damaged);
    QCOMPARE(listedRecords(s), readable);
    QCOMPARE(r.notes, readable.size());
    if (!randomFile) {
        QCOMPARE(K::readInt16(s, K::Color), qint16(5));
        QCOMPARE(s.readDraft({ 77, 8, QStringLiteral("boot") }), QVariant(QStringLiteral("draft")));
    }
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
    // The new store is the program's own, and private like it.
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
    QCOMPARE(st.st_mode & 0777, 0600u);
}

void tst_StoreRescue::damagedIndexLosesNothing()
{
    makeStore();
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
    overwritePageOf(QStringLiteral("sqlite_autoindex_settings_1"));
    // The table itself reads: only the full check finds the damage.
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Damaged);

    SqliteStateStore s;
    QVERIFY(s.open());
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY2(r.rescued && r.open, qPrintable(r.error));
    QStringList all;
    for (int n = 1; n <= Records; ++n)
        all << noteRecord(n);
    QCOMPARE(listedRecords(s), all);
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
}

void tst_StoreRescue::twoNotesFindingItDamagedRescueItOnce()
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QFile f(m_path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(randomBytes(32 * 1024, 3));
    f.close();

    SqliteStateStore a;
    SqliteStateStore b;
    QVERIFY(!a.open() && !b.open());
    DamagedStoreRescue::Outcome ra;
    DamagedStoreRescue::Outcome rb;
    std::thread ta([&] { ra = DamagedStore::rescue(a); });
    std::thread tb([&] { rb = DamagedStore::rescue(b); });
    ta.join();
    tb.join();
    QVERIFY(ra.open && rb.open);
    QCOMPARE(int(ra.rescued) + int(rb.rescued), 1);
    QCOMPARE(damagedCopies().size(), 1);
    QVERIFY(a.writeValue("Color", 2));
    QCOMPARE(b.readValue("Color"), QVariant(2));
}

void tst_StoreRescue::anEarlierCopyIsNeverOverwritten_data()
{
    QTest::addColumn<QString>("taken");
    QTest::newRow("the name") << "";
    QTest::newRow("its journal's name") << "-wal";
}

void tst_StoreRescue::anEarlierCopyIsNeverOverwritten()
{
    QFETCH(QString, taken);
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    const QString name = m_path + QStringLiteral(".damaged-20260102-030405");
    for (const QString &file : { m_path, name + taken }) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file.toUtf8());
    }
    struct stat st
    {
    };
    QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);

    StoreReplacement rescue(m_path, { quint64(st.st_dev), quint64(st.st_ino) });
    QVERIFY(rescue.begin());
    QVERIFY(rescue.salvage(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
        [](const QString &path) { return SqliteStateStore().open(path); }));
    QVERIFY(rescue.finish());
    QCOMPARE(rescue.damagedCopy(), name + QStringLiteral("-2"));
    QCOMPARE(readAll(name + taken), (name + taken).toUtf8());
    QCOMPARE(readAll(name + QStringLiteral("-2")), m_path.toUtf8());
}

void tst_StoreRescue::otherNotesMoveOverToTheNewStore()
{
    makeStore();
    overwritePageOf(QStringLiteral("sqlite_autoindex_settings_1"));
    SqliteStateStore other;
    QVERIFY(other.open());

    SqliteStateStore s;
    QVERIFY(s.open());
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY(r.rescued);
    const QByteArray damaged = readAll(r.damagedCopy);

    // The other note's next save lands in the new store, not in the damaged copy.
    QCOMPARE(SavedNotesList::append(other, { QStringLiteral("Late"), QStringLiteral("late") }),
        SavedNotesList::SaveResult::Saved);
    other.close();
    QCOMPARE(listedRecords(s).size(), Records + 1);
    QCOMPARE(listedRecords(s).last(), NoteRecord::build({ "Late", "late" }));
    QVERIFY(readAll(r.damagedCopy) == damaged);
}

void tst_StoreRescue::everyNoteOnASoundPageComesBack_data()
{
    QTest::addColumn<QString>("damage");
    QTest::addColumn<bool>("someLost");
    // The saved notes' table has lost its root: every leaf is sound, but no b-tree reaches one.
    QTest::newRow("the table's root page destroyed") << "root" << false;
    QTest::newRow("the file cut to half its length") << "cut" << true;
    QTest::newRow("a leaf of the table destroyed") << "leaf" << true;
    QTest::newRow("the file header destroyed") << "header" << false;
    // The schema gone too: every row is told by its columns alone.
    QTest::newRow("the first page destroyed") << "first page" << false;
}

void tst_StoreRescue::everyNoteOnASoundPageComesBack()
{
    QFETCH(QString, damage);
    QFETCH(bool, someLost);
    makeStore(ManyRecords);
    // The page each saved note stands on.
    const QList<std::pair<QString, qint64>> rows = settingsLeaves();
    QVERIFY(!rows.isEmpty());
    QHash<QString, qint64> pageOf;
    QSet<qint64> pages;
    for (const auto &[key, page] : rows) {
        pageOf.insert(key, page);
        pages.insert(page);
    }
    const qint64 root
        = Raw(m_path).ints("SELECT rootpage FROM sqlite_master WHERE name = 'settings'").value(0);
    QVERIFY(pages.size() > 10 && !pages.contains(root));
    const qint64 size = QFileInfo(m_path).size();
    qint64 lostPage = 0;
    qint64 firstGone = size / PageSize + 1;
    if (damage == QLatin1String("root")) {
        overwritePage(root);
    } else if (damage == QLatin1String("cut")) {
        QVERIFY(QFile::resize(m_path, size / 2));
        // The pages wholly within the first half are all that is left.
        firstGone = size / 2 / PageSize + 1;
    } else if (damage == QLatin1String("leaf")) {
        QList<qint64> leaves = pageOf.values();
        std::sort(leaves.begin(), leaves.end());
        lostPage = leaves.at(leaves.size() / 2);
        overwritePage(lostPage);
    } else {
        overwritePage(1, damage == QLatin1String("header") ? 100 : PageSize);
    }
    QStringList sound;
    for (int n = 1; n <= ManyRecords; ++n) {
        const qint64 page = pageOf.value(QString::number(n));
        QVERIFY(page > 0);
        if (page != lostPage && page < firstGone)
            sound << noteRecord(n);
    }
    QCOMPARE(sound.size() < ManyRecords, someLost);

    SqliteStateStore s;
    s.open();
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY2(r.rescued && r.open, qPrintable(r.error));
    // Numbered from 1 again, and counted.
    const QStringList listed = listedRecords(s);
    QVERIFY2(listed == sound,
        qPrintable(QStringLiteral("%1 of %2 saved notes back, %3 of them on sound pages")
                       .arg(listed.size())
                       .arg(ManyRecords)
                       .arg(sound.size())));
    QCOMPARE(r.notes, sound.size());
    QCOMPARE(K::readInt16(s, K::Color), qint16(5));
    QCOMPARE(s.readDraft({ 77, 8, QStringLiteral("boot") }), QVariant(QStringLiteral("draft")));
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
}

void tst_StoreRescue::nothingIsReadWithoutTheHelper_data()
{
    QTest::addColumn<QString>("helper");
    QTest::newRow("missing") << "/nonexistent/plinnet-recover";
    QTest::newRow("failing") << "/bin/false";
}

void tst_StoreRescue::nothingIsReadWithoutTheHelper()
{
    QFETCH(QString, helper);
    makeStore();
    overwritePage(2);
    const QString dest = m_path + QStringLiteral(".new");
    QVERIFY(SqliteStateStore().open(dest));
    QCOMPARE(HelperSalvage::copy(helper, m_path, dest), HelperSalvage::NotRead);
    QCOMPARE(Raw(dest).ints("SELECT count(*) FROM settings"), QList<qint64> { 0 });
    QVERIFY(!QFile::exists(dest + QStringLiteral(".recovered")));
}

void tst_StoreRescue::withoutTheHelperTheTablesGiveBackWhatTheyReach_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("a sound store") << "none";
    QTest::newRow("a leaf of the saved notes destroyed") << "leaf";
    QTest::newRow("a new store that cannot be written") << "dest";
}

void tst_StoreRescue::withoutTheHelperTheTablesGiveBackWhatTheyReach()
{
    QFETCH(QString, damage);
    makeStore(ManyRecords);
    // The keys of the settings rows that stand on a sound page, in row id order.
    const QList<std::pair<QString, qint64>> rows = settingsLeaves();
    QVERIFY(rows.size() > ManyRecords);
    const qint64 lostPage = damage == QLatin1String("leaf") ? rows.at(rows.size() / 2).second : 0;
    QStringList expected;
    for (const auto &[key, page] : rows) {
        if (page != lostPage)
            expected << key;
    }
    QCOMPARE(expected.size() < rows.size(), lostPage != 0);
    if (lostPage)
        overwritePage(lostPage);
    const QString dest = m_path + QStringLiteral(".new");
    if (damage == QLatin1String("dest")) {
        QFile junk(dest);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(randomBytes(PageSize, 5));
        junk.close();
        QCOMPARE(TableSalvage::copy(m_path, dest), -1);
        return;
    }
    QVERIFY(SqliteStateStore().open(dest));
    // The draft comes back with the notes; only the rows on the destroyed leaf are lost.
    QCOMPARE(TableSalvage::copy(m_path, dest), int(expected.size()) + 1);
    Raw copy(dest);
    QCOMPARE(copy.texts("SELECT key FROM settings ORDER BY rowid"), expected);
    QCOMPARE(copy.texts("SELECT record FROM drafts"), QStringList { "draft" });
}

void tst_StoreRescue::aLinkedStoreIsRescuedWhereItLives()
{
    // The store lives in a sync folder; the notes folder holds a link to it.
    const QString notes = QFileInfo(m_path).absolutePath();
    const QString sync = m_home->path() + QStringLiteral("/Sync");
    const QString target = sync + QStringLiteral("/notes.sqlite");
    QVERIFY(QDir().mkpath(notes) && QDir().mkpath(sync));
    QVERIFY(QFile::link(target, m_path));
    makeStore();
    // A note that stays open, and one saved by a note that has closed since.
    SqliteStateStore open;
    QVERIFY(open.open());
    {
        SqliteStateStore saver;
        QVERIFY(saver.open());
        QCOMPARE(
            SavedNotesList::append(saver, { QStringLiteral("Saved"), QStringLiteral("saved") }),
            SavedNotesList::SaveResult::Saved);
    }
    overwritePageOf(QStringLiteral("sqlite_autoindex_settings_1"), true);
    const QByteArray damaged = readAll(target);
    const QByteArray journal = readAll(target + QStringLiteral("-wal"));

    SqliteStateStore s;
    QVERIFY(s.open());
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY2(r.rescued && r.open, qPrintable(r.error));

    // The link is still a link, to a sound store that has every note; the rescue happened
    // beside the store, and the copy kept aside is the damaged store with its journal.
    QVERIFY(QFileInfo(m_path).isSymLink());
    QCOMPARE(QFileInfo(m_path).symLinkTarget(), target);
    QCOMPARE(namesIn(notes), QStringList { QStringLiteral("notes.sqlite") });
    QCOMPARE(QFileInfo(r.damagedCopy).absolutePath(), sync);
    QVERIFY(readAll(r.damagedCopy) == damaged);
    QVERIFY(readAll(r.damagedCopy + QStringLiteral("-wal")) == journal);
    QStringList all;
    for (int n = 1; n <= Records; ++n)
        all << noteRecord(n);
    all << NoteRecord::build({ "Saved", "saved" });
    QCOMPARE(listedRecords(s), all);

    // The note that stayed open saves into the new store, not into the copy.
    QCOMPARE(SavedNotesList::append(open, { QStringLiteral("Late"), QStringLiteral("late") }),
        SavedNotesList::SaveResult::Saved);
    open.close();
    QCOMPARE(listedRecords(s), all << NoteRecord::build({ "Late", "late" }));
    QVERIFY(readAll(r.damagedCopy) == damaged);
    QVERIFY(readAll(r.damagedCopy + QStringLiteral("-wal")) == journal);
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
}

void tst_StoreRescue::aRescueCutOffIsDoneAgain_data()
{
    // What the next start finds: a rescue cut off before it kept the file left nothing to redo
    // (the store is found damaged again); one cut off after putting the new store in place left
    // nothing at all; every other is found at once, and done again.
    QTest::addColumn<QByteArray>("step");
    QTest::addColumn<bool>("keptAlready");
    QTest::addColumn<bool>("done");
    QTest::newRow("locked") << QByteArray("locked") << false << false;
    QTest::newRow("guarded") << QByteArray("guarded") << false << false;
    for (const char *step : { "copy-linked", "wal-linked", "shm-linked", "scratch-begun",
             "scratch-made", "new-store-made", "rows-copied", "mended", "scratch-removed",
             "wal-removed", "shm-removed", "new-journal-removed" })
        QTest::newRow(step) << QByteArray(step) << true << false;
    QTest::newRow("renamed") << QByteArray("renamed") << false << true;
}

void tst_StoreRescue::aRescueCutOffIsDoneAgain()
{
    QFETCH(QByteArray, step);
    QFETCH(bool, keptAlready);
    QFETCH(bool, done);
    // The store is sound, so that every note must come back; the newest lives only in the
    // journal, as while other notes are open (a reader's snapshot keeps it out of the file).
    makeStore();
    {
        Raw reader(m_path);
        QCOMPARE(sqlite3_exec(
                     reader.db, "BEGIN; SELECT count(*) FROM settings", nullptr, nullptr, nullptr),
            SQLITE_OK);
        SqliteStateStore s;
        QVERIFY(s.open());
        QCOMPARE(SavedNotesList::append(s, { QStringLiteral("Newest"), QStringLiteral("newest") }),
            SavedNotesList::SaveResult::Saved);
        s.close();
        sqlite3_exec(reader.db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_db_config(reader.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    const QByteArray file = readAll(m_path);
    const QByteArray journal = readAll(m_path + QStringLiteral("-wal"));
    QVERIFY(!file.contains("newest") && journal.contains("newest"));

    // A note's rescue, killed at the step.
    cutAt = step;
    const pid_t child = ::fork();
    if (child == 0) {
        StoreReplacement::setCutHook([](const char *at) {
            if (cutAt == at)
                ::raise(SIGKILL);
        });
        SqliteStateStore s;
        s.open();
        DamagedStore::rescue(s);
        ::_exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY2(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL, "the rescue never got there");

    // The next start.
    SqliteStateStore s;
    const bool opened = s.open();
    QCOMPARE(!opened && s.isDamaged(), keptAlready);
    if (!done) {
        const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
        QVERIFY2(r.rescued && r.open, qPrintable(r.error));
    }

    QStringList all;
    for (int n = 1; n <= Records; ++n)
        all << noteRecord(n);
    all << NoteRecord::build({ "Newest", "newest" });
    QCOMPARE(listedRecords(s), all);
    QCOMPARE(K::readInt16(s, K::Color), qint16(5));
    QCOMPARE(SqliteStateStore::checkHealth(m_path), SqliteStateStore::Health::Sound);
    // One copy, the file and its journal as they were, and nothing else of either rescue.
    const QStringList copies = damagedCopies();
    QCOMPARE(copies.size(), 1);
    const QString copy = QFileInfo(m_path).absolutePath() + QLatin1Char('/') + copies.first();
    QVERIFY(readAll(copy) == file);
    QVERIFY(readAll(copy + QStringLiteral("-wal")) == journal);
    QStringList left = namesIn(QFileInfo(m_path).absolutePath());
    for (const QString &name : { QStringLiteral("notes.sqlite"), QStringLiteral("notes.sqlite-wal"),
             QStringLiteral("notes.sqlite-shm"), copies.first() + QStringLiteral("-shm") })
        left.removeAll(name);
    QCOMPARE(left, (QStringList { copies.first(), copies.first() + QStringLiteral("-wal") }));
}

void tst_StoreRescue::noNameBesideTheStoreIsFollowed_data()
{
    // A link in place of each name the program opens, writes or changes beside its store, and
    // what the program does with that name.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("use");
    const QString pid = QString::number(QCoreApplication::applicationPid());
    QTest::newRow("journal") << "notes.sqlite-wal"
                             << "open";
    QTest::newRow("shared memory") << "notes.sqlite-shm"
                                   << "open";
    QTest::newRow("check stamp") << "notes.sqlite.checked"
                                 << "check";
    QTest::newRow("damaged copy") << "notes.sqlite.damaged-20260102-030405"
                                  << "rescue";
    QTest::newRow("damaged copy's journal") << "notes.sqlite.damaged-20260102-030405-wal"
                                            << "rescue";
    QTest::newRow("scratch copy") << "notes.sqlite.salvage-" + pid << "rescue";
    QTest::newRow("new store") << "notes.sqlite.new-" + pid << "rescue";
}

void tst_StoreRescue::noNameBesideTheStoreIsFollowed()
{
    QFETCH(QString, name);
    QFETCH(QString, use);
    const QString folder = QFileInfo(m_path).absolutePath();
    {
        SqliteStateStore store;
        QVERIFY(store.open(m_path));
    }
    for (const char *suffix : { "-wal", "-shm" })
        QFile::remove(m_path + QLatin1String(suffix));
    // The user's own file, elsewhere.
    const QString outside = m_home->path() + QStringLiteral("/thesis.txt");
    const QByteArray text = "Chapter 1\n";
    {
        QFile f(outside);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QVERIFY(QFile::setPermissions(
        outside, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    QVERIFY(QFile::link(outside, folder + QLatin1Char('/') + name));

    SqliteStateStore s;
    if (use == QLatin1String("open")) {
        // Refused, with the reason.
        QVERIFY(!s.open());
        QVERIFY2(s.lastError().contains(folder + QLatin1Char('/') + name + " is a link"),
            qPrintable(s.lastError()));
    } else if (use == QLatin1String("check")) {
        QVERIFY(s.open());
        DamageWatch check(s);
        check.start([] {});
        // The stamp is made anew, as a file of its own.
        QTRY_VERIFY_WITH_TIMEOUT(modeOf(folder + QLatin1Char('/') + name) == 0600, 30000);
    } else {
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(m_path).constData(), &st), 0);
        StoreReplacement rescue(m_path, { quint64(st.st_dev), quint64(st.st_ino) });
        QVERIFY(rescue.begin());
        QVERIFY(rescue.salvage(QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)),
            [](const QString &path) { return SqliteStateStore().openFile(path); }));
        QVERIFY2(rescue.finish(), qPrintable(rescue.error()));
        // Kept under a name of its own, not through the link.
        QVERIFY(!rescue.damagedCopy().isEmpty());
        QVERIFY(!QFileInfo(rescue.damagedCopy()).isSymLink());
    }
    QCOMPARE(readAll(outside), text);
    QCOMPARE(modeOf(outside), 0644u);
}

// Whoever can write the store can put any text in its schema, and a damaged store's schema is
// what the rescue reads back: none of it may do more than make its own table in the new store.
// %1 is a file outside the store's folder.
void tst_StoreRescue::aPlantedDefinitionRunsNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("definition");
    const QString attachAndWrite = QStringLiteral("ATTACH '%1' AS p; CREATE TABLE p.t(a); INSERT "
                                                  "INTO p.t VALUES('ssh-ed25519 AAAA planted')");
    QTest::newRow("statements after a table") << "table"
                                              << "CREATE TABLE evil(x); " + attachAndWrite;
    QTest::newRow("an attach in a table's place") << "table"
                                                  << "ATTACH '%1' AS p";
    QTest::newRow("vacuum into") << "table"
                                 << "CREATE TABLE evil(x); VACUUM INTO '%1'";
    QTest::newRow("pragmas") << "table"
                             << "CREATE TABLE evil(x); PRAGMA writable_schema = ON; "
                                "PRAGMA main.journal_mode = DELETE; "
            + attachAndWrite;
    QTest::newRow("load_extension")
        << "table"
        << "CREATE TABLE evil(x); SELECT load_extension('%1'); " + attachAndWrite;
    QTest::newRow("statements after a trigger")
        << "trigger"
        << "CREATE TRIGGER evil AFTER INSERT ON drafts BEGIN DELETE FROM settings; END; "
            + attachAndWrite;
    QTest::newRow("statements after a view") << "view"
                                             << "CREATE VIEW evil AS SELECT 1; VACUUM INTO '%1'";
    QTest::newRow("statements after an index")
        << "index"
        << "CREATE INDEX evil ON drafts(record); " + attachAndWrite;
}

void tst_StoreRescue::aPlantedDefinitionRunsNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, definition);
    makeStore();
    const QString outside = m_home->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    const QString target = outside + QStringLiteral("/authorized_keys");
    {
        Raw raw(m_path);
        const QByteArray make = kind == QLatin1String("table") ? "CREATE TABLE evil(x)"
            : kind == QLatin1String("trigger")
            ? "CREATE TRIGGER evil AFTER INSERT ON drafts BEGIN SELECT 1; END"
            : kind == QLatin1String("view") ? "CREATE VIEW evil AS SELECT 1"
                                            : "CREATE INDEX evil ON drafts(record)";
        QCOMPARE(sqlite3_exec(raw.db, make.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
        QCOMPARE(sqlite3_exec(raw.db, "PRAGMA writable_schema = ON", nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_stmt *plant = nullptr;
        sqlite3_prepare_v2(
            raw.db, "UPDATE sqlite_master SET sql = ?1 WHERE name = 'evil'", -1, &plant, nullptr);
        const QByteArray sql = definition.arg(target).toUtf8();
        sqlite3_bind_text(plant, 1, sql.constData(), int(sql.size()), SQLITE_STATIC);
        QCOMPARE(sqlite3_step(plant), SQLITE_DONE);
        sqlite3_finalize(plant);
    }
    // The file's first bytes, as any damage that starts a rescue.
    overwritePage(1, 16);

    SqliteStateStore s;
    s.open();
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(s);
    QVERIFY2(r.rescued && r.open, qPrintable(r.error));
    QCOMPARE(namesIn(outside), QStringList());
    QStringList all;
    for (int n = 1; n <= Records; ++n)
        all << noteRecord(n);
    QCOMPARE(listedRecords(s), all);
    QCOMPARE(s.readDraft({ 77, 8, QStringLiteral("boot") }), QVariant(QStringLiteral("draft")));
}

// The one way such text is made: alone, and only a table or an index in the main database.
void tst_StoreRescue::aForeignDefinitionIsMadeAlone_data()
{
    QTest::addColumn<QString>("definition");
    QTest::addColumn<bool>("made");
    QTest::addColumn<QStringList>("objects");
    const QStringList none;
    const QStringList one { QStringLiteral("a") };
    QTest::newRow("a table") << "CREATE TABLE a(x TEXT, y, PRIMARY KEY(x))" << true
                             << QStringList { "a", "sqlite_autoindex_a_1" };
    QTest::newRow("a table and a comment") << "CREATE TABLE a(x) -- the notes\n" << true << one;
    QTest::newRow("an index") << "CREATE INDEX i ON b(x)" << true << QStringList { "i" };
    QTest::newRow("two tables") << "CREATE TABLE a(x); CREATE TABLE c(x)" << false << none;
    QTest::newRow("a table and an attach")
        << "CREATE TABLE a(x); ATTACH '%1' AS p" << false << none;
    QTest::newRow("an attach") << "ATTACH '%1' AS p" << false << none;
    QTest::newRow("vacuum into") << "VACUUM INTO '%1'" << false << none;
    QTest::newRow("a table elsewhere") << "CREATE TABLE temp.a(x)" << false << none;
    QTest::newRow("SQLite's own name")
        << "CREATE TABLE sqlite_sequence(name, seq)" << false << none;
    QTest::newRow("a view") << "CREATE VIEW a AS SELECT 1" << false << none;
    QTest::newRow("a trigger") << "CREATE TRIGGER a AFTER INSERT ON b BEGIN SELECT 1; END" << false
                               << none;
    QTest::newRow("a pragma") << "PRAGMA journal_mode = DELETE" << false << none;
    QTest::newRow("a query") << "SELECT load_extension('%1')" << false << none;
    QTest::newRow("nothing") << "  -- " << false << none;
}

void tst_StoreRescue::aForeignDefinitionIsMadeAlone()
{
    QFETCH(QString, definition);
    QFETCH(bool, made);
    QFETCH(QStringList, objects);
    const QString outside = m_home->filePath(QStringLiteral("outside"));
    QVERIFY(QDir().mkpath(outside));
    Raw raw(m_home->filePath(QStringLiteral("new.sqlite")));
    QCOMPARE(sqlite3_exec(raw.db, "CREATE TABLE b(x)", nullptr, nullptr, nullptr), SQLITE_OK);
    const QByteArray sql = definition.arg(outside + QStringLiteral("/file")).toUtf8();
    QCOMPARE(ForeignSchema::create(raw.db, sql.constData()) == SQLITE_OK, made);
    QCOMPARE(raw.texts("SELECT name FROM sqlite_master WHERE name <> 'b' ORDER BY name"), objects);
    QCOMPARE(namesIn(outside), QStringList());
    QCOMPARE(
        raw.texts("SELECT name FROM pragma_database_list ORDER BY seq"), (QStringList { "main" }));
    // The connection is as it was: an ordinary statement runs as before.
    QCOMPARE(
        sqlite3_exec(raw.db, "CREATE VIEW v AS SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK);
}

QTEST_GUILESS_MAIN(tst_StoreRescue)
#include "tst_storerescue.moc"
