#include "app/DamagedStore.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "services/DesktopSettingsService.h"
#include "services/StoreRescue.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <sys/stat.h>
#include <thread>

namespace K = SettingsKeys;

namespace {

constexpr int PageSize = 16384;
constexpr int Records = 120;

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
        QStringLiteral("Note %1").arg(n), QStringLiteral("line %1 ").arg(n).repeated(180));
}

QStringList listedRecords(SettingsService &s)
{
    QStringList records;
    const qint16 count = K::readInt16(s, K::Notes);
    for (qint16 i = 1; i <= count; ++i)
        records << K::readRecord(s, i).toString();
    return records;
}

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

private:
    // A sound store of Records saved notes and one draft, wholly in its file.
    void makeStore();
    // Overwrites a page in the middle of the table or index with random bytes.
    void overwritePageOf(const QString &name);
    QStringList damagedCopies() const;

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_path;
};

void tst_StoreRescue::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_home->path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home->path()));
    m_path = SqliteStateStore::defaultPath();
}

void tst_StoreRescue::cleanup()
{
    m_home.reset();
}

void tst_StoreRescue::makeStore()
{
    {
        DesktopSettingsService s(K::preferenceNames());
        QVERIFY(s.open());
        QVERIFY(K::write(s, K::Color, 5));
        for (int n = 1; n <= Records; ++n)
            QCOMPARE(
                SavedNotesList::appendRecord(s, noteRecord(n)), SavedNotesList::SaveResult::Saved);
        QVERIFY(s.RunUnit([&] { return s.putDraft({ 77, 8, QStringLiteral("boot") }, "draft"); }));
    }
    Raw raw(m_path);
    sqlite3_exec(raw.db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
}

void tst_StoreRescue::overwritePageOf(const QString &name)
{
    QList<qint64> leaves;
    {
        Raw raw(m_path);
        leaves = raw.ints(
            "SELECT pageno FROM dbstat WHERE name = ?1 AND pagetype = 'leaf' ORDER BY pageno",
            name);
    }
    QVERIFY2(!leaves.isEmpty(), qPrintable(name));
    for (const char *suffix : { "-wal", "-shm" })
        QFile::remove(m_path + QLatin1String(suffix));
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    file.seek((leaves.at(leaves.size() / 2) - 1) * PageSize);
    file.write(randomBytes(PageSize, 13));
}

QStringList tst_StoreRescue::damagedCopies() const
{
    return QDir(QFileInfo(m_path).absolutePath())
        .entryList({ QStringLiteral("notes.sqlite.damaged-*") }, QDir::Files, QDir::Name)
        .filter(QRegularExpression(QStringLiteral("-\\d{6}(-\\d+)?$")));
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

    DesktopSettingsService s(K::preferenceNames());
    // Opening, or reading the list, is where SQLite tells.
    if (s.open())
        SavedNotesList::readListing(s);
    QVERIFY(s.storeIsDamaged());
    const DesktopSettingsService::Rescue r = DamagedStore::rescue(s);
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

    DesktopSettingsService s(K::preferenceNames());
    QVERIFY(s.open());
    const DesktopSettingsService::Rescue r = DamagedStore::rescue(s);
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

    DesktopSettingsService a(K::preferenceNames());
    DesktopSettingsService b(K::preferenceNames());
    QVERIFY(!a.open() && !b.open());
    DesktopSettingsService::Rescue ra;
    DesktopSettingsService::Rescue rb;
    std::thread ta([&] { ra = DamagedStore::rescue(a); });
    std::thread tb([&] { rb = DamagedStore::rescue(b); });
    ta.join();
    tb.join();
    QVERIFY(ra.open && rb.open);
    QCOMPARE(int(ra.rescued) + int(rb.rescued), 1);
    QCOMPARE(damagedCopies().size(), 1);
    QVERIFY(a.SaveValue(K::App, K::Section, "Color", 2));
    QCOMPARE(b.GetValue(K::App, K::Section, "Color"), QVariant(2));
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

    StoreRescue rescue(m_path, { quint64(st.st_dev), quint64(st.st_ino) });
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
    DesktopSettingsService other(K::preferenceNames());
    QVERIFY(other.open());

    DesktopSettingsService s(K::preferenceNames());
    QVERIFY(s.open());
    const DesktopSettingsService::Rescue r = DamagedStore::rescue(s);
    QVERIFY(r.rescued);
    const QByteArray damaged = readAll(r.damagedCopy);

    // The other note's next save lands in the new store, not in the damaged copy.
    QCOMPARE(SavedNotesList::saveNote(other, QStringLiteral("Late"), QStringLiteral("late")),
        SavedNotesList::SaveResult::Saved);
    other.close();
    QCOMPARE(listedRecords(s).size(), Records + 1);
    QCOMPARE(listedRecords(s).last(), NoteRecord::build("Late", "late"));
    QVERIFY(readAll(r.damagedCopy) == damaged);
}

QTEST_GUILESS_MAIN(tst_StoreRescue)
#include "tst_storerescue.moc"
