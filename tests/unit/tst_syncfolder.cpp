// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSyncSeenStore.h"
#include "TempHome.h"

#include "savednotes/NoteFiles.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "savednotes/SyncFolder.h"
#include "store/SqliteStateStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <sqlite3.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>

using SyncFolder::ListedNote;
using SyncFolder::Plan;
using SyncFolder::ScannedFile;
using SyncFolder::Seen;

Q_DECLARE_METATYPE(SyncFolder::Scan)
Q_DECLARE_METATYPE(QList<SyncFolder::ListedNote>)
Q_DECLARE_METATYPE(QList<SeenFile>)

namespace {

// The rules' fixtures: notes as "Title|text", files by name and text.
Note note(const char *titleAndText)
{
    const QStringList parts = QString::fromUtf8(titleAndText).split(QLatin1Char('|'));
    return { parts.at(0), parts.at(1) };
}

QList<ListedNote> listed(std::initializer_list<const char *> notes)
{
    QList<ListedNote> out;
    for (const char *n : notes)
        out.append({ qint16(out.size() + 1), note(n) });
    return out;
}

ScannedFile file(const char *name, const char *text)
{
    ScannedFile f;
    f.name = QString::fromUtf8(name);
    f.text = QString::fromUtf8(text);
    f.hash = SyncFolder::fileHash(f.text.toUtf8());
    f.size = f.text.toUtf8().size();
    f.modified = 1;
    f.read = true;
    return f;
}

ScannedFile refused(const char *name, const char *why)
{
    ScannedFile f = file(name, "");
    f.text.clear();
    f.hash = SyncFolder::fileHash("\0");
    f.refusal = QString::fromUtf8(why);
    return f;
}

ScannedFile moved(ScannedFile f)
{
    f.moved = true;
    return f;
}

SyncFolder::Scan folder(std::initializer_list<ScannedFile> files)
{
    SyncFolder::Scan s;
    s.files = files;
    return s;
}

// The file as this machine saw it: its text then, and the note it stood for.
SeenFile seen(const char *name, const char *text, const char *noteTitleAndText)
{
    const ScannedFile f = file(name, text);
    return { f.name, f.size, f.modified, f.inode, f.changed, f.hash,
        SyncFolder::noteHash(note(noteTitleAndText)) };
}

QString shown(const Note &n)
{
    return n.title + QLatin1Char('|') + n.text;
}

// A plan in one line: "append A|a; out 2; replace 1 A|b; write 1; remove a.txt; refused x.txt;
// wait", with the bookkeeping after it as "seen a.txt>A|a".
QString summary(const Plan &p)
{
    QStringList parts;
    if (p.waiting)
        parts << QStringLiteral("wait");
    for (const Note &n : p.append)
        parts << QStringLiteral("append ") + shown(n);
    for (const qint16 n : p.takeOut)
        parts << QStringLiteral("out %1").arg(n);
    for (const auto &[n, text] : p.replace)
        parts << QStringLiteral("replace %1 %2").arg(n).arg(shown(text));
    for (const SyncFolder::FileToWrite &w : p.write)
        parts << QStringLiteral("write %1").arg(w.number);
    for (const SeenFile &f : p.remove)
        parts << QStringLiteral("remove ") + f.name;
    for (const QString &r : p.refused)
        parts << QStringLiteral("refused ") + r.section(QLatin1Char(':'), 0, 0);
    if (p.conflicts > 0)
        parts << QStringLiteral("twice %1").arg(p.conflicts);
    return parts.join(QStringLiteral("; "));
}

// The folder of one computer, with the files a test puts in or looks at.
struct Dir
{
    QString path;

    QString at(const QString &name) const { return path + QLatin1Char('/') + name; }
    void put(const QString &name, const QByteArray &bytes) const
    {
        QFile f(at(name));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    QByteArray get(const QString &name) const
    {
        QFile f(at(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QStringList names() const
    {
        return QDir(path).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

bool later(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// Waits until a file written in dir gets a status-change time later than t: the file system's
// clock moves in ticks of a few milliseconds, and a file written over within the tick it was
// last written in would keep its status-change time.
bool clockPast(const Dir &dir, const struct timespec &t)
{
    const QString probe = dir.at(QStringLiteral("probe"));
    return QTest::qWaitFor(
        [&] {
            dir.put(QStringLiteral("probe"), "tick");
            struct stat info;
            return ::stat(QFile::encodeName(probe).constData(), &info) == 0
                && later(info.st_ctim, t);
        },
        10000);
}

// One computer: its store and its sync folder.
struct Home
{
    FakeSyncSeenStore store;

    explicit Home(const QString &folder)
    {
        if (!folder.isEmpty())
            SyncFolder::setFolder(store, folder);
    }
    SyncFolder::Outcome step() { return SyncFolder::run(store); }
    void save(const QString &title, const QString &text)
    {
        QCOMPARE(SavedNotesList::append(store, { title, text }), SavedNotesList::SaveResult::Saved);
    }
    // Reopens the note numbered n: it leaves the list, as once its window is up.
    void reopen(qint16 n)
    {
        QVERIFY(SavedNotesList::handOver(store, n));
        const SavedNotesList::Reopen r = SavedNotesList::reopenSavedNote(store);
        QVERIFY(r.opened);
        QVERIFY(SavedNotesList::takeOut(store, r.reopened));
    }
    QStringList notes()
    {
        QStringList out;
        for (const SavedNotesList::SavedNote &n :
            SavedNotesList::readNotes(store).value_or(QList<SavedNotesList::SavedNote>()))
            out << shown(n);
        return out;
    }
};

// A sync tool between two folders, run by hand and late: it carries what changed on one side
// since its last run to the other. A file changed on both sides keeps the newer text under its
// name and the other as a conflict copy named as Syncthing names them, on both sides; a file
// removed on one side and changed on the other comes back.
class Copier
{
public:
    Copier(const Dir &a, const Dir &b)
        : m_a(a)
        , m_b(b)
    {
    }

    void run()
    {
        QSet<QString> names;
        for (const QString &n : m_a.names() + m_b.names() + m_last.keys())
            names.insert(n);
        for (const QString &name : std::as_const(names)) {
            const bool inA = QFile::exists(m_a.at(name));
            const bool inB = QFile::exists(m_b.at(name));
            const QByteArray a = m_a.get(name);
            const QByteArray b = m_b.get(name);
            const auto last = m_last.constFind(name);
            const bool known = last != m_last.cend();
            const bool aChanged = known ? (!inA || a != *last) : inA;
            const bool bChanged = known ? (!inB || b != *last) : inB;
            if (inA && inB && a == b)
                continue;
            if (aChanged && bChanged && inA && inB) {
                const QString copy = QFileInfo(name).completeBaseName()
                    + QStringLiteral(".sync-conflict-20270103-101500-ABCDEFG.txt");
                // The copy with the later time wins the name; here, B's.
                m_a.put(name, b);
                m_a.put(copy, a);
                m_b.put(copy, a);
            } else if (aChanged && inA) {
                m_b.put(name, a);
            } else if (bChanged && inB) {
                m_a.put(name, b);
            } else if (aChanged && !inA) {
                QFile::remove(m_b.at(name));
            } else if (bChanged && !inB) {
                QFile::remove(m_a.at(name));
            }
        }
        m_last.clear();
        for (const QString &n : m_a.names())
            m_last.insert(n, m_a.get(n));
    }

private:
    Dir m_a;
    Dir m_b;
    QHash<QString, QByteArray> m_last;
};

// Two computers, each with its own folder, and the sync tool between them.
struct TwoComputers
{
    QTemporaryDir tmp;
    Dir da { made(tmp.filePath(QStringLiteral("a"))) };
    Dir db { made(tmp.filePath(QStringLiteral("b"))) };
    Home a { da.path };
    Home b { db.path };
    Copier tool { da, db };

    static QString made(const QString &path)
    {
        QDir().mkpath(path);
        return path;
    }
};

} // namespace

// The sync folder: its rules as a table, then homes over one folder and over two that a sync
// tool keeps the same late.
class tst_SyncFolder : public QObject
{
    Q_OBJECT
private slots:
    void plan_data();
    void plan();
    void twoHomesOverOneFolder();
    void aFileReplacedInTheSameSecondIsReadAgain_data();
    void aFileReplacedInTheSameSecondIsReadAgain();
    void aSyncToolInBetween();
    void aFolderGoneOrEmptiedWaits();
    void leavesAloneWhatIsNoNote();
    void aStepWithAnOldScanChangesNothing();
    void theListAndUndoFollowIntoTheFolder();
    void settingTheFolderAgainPairsEqualNotes();
    void twoNotesOverOneStoreStepOnce();
    void aBookkeepingWithoutTodaysColumnsIsMadeAnew();
};

void tst_SyncFolder::plan_data()
{
    QTest::addColumn<QList<ListedNote>>("notes");
    QTest::addColumn<SyncFolder::Scan>("scan");
    QTest::addColumn<QList<SeenFile>>("seen");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("seenAfter"); // "name>Title|text"

    const auto row
        = [](const char *name, const QList<ListedNote> &notes, const SyncFolder::Scan &scan,
              const Seen &was, const char *expected, QStringList after = {}) {
              QTest::newRow(name) << notes << scan << was << QString::fromUtf8(expected) << after;
          };
    const SyncFolder::Scan none = folder({});
    // Here -> folder.
    row("a new note gets a file", listed({ "A|a" }), none, {}, "write 1");
    row("equal notes get a file each", listed({ "A|a", "A|a" }), folder({ file("A.txt", "a") }), {},
        "write 2", { "A.txt>A|a" });
    row("a note gone here has its file removed", listed({ "B|b" }),
        folder({ file("A.txt", "a"), file("B.txt", "b") }),
        { seen("A.txt", "a", "A|a"), seen("B.txt", "b", "B|b") }, "remove A.txt", { "B.txt>B|b" });
    row("all gone here (Delete All) empties the folder", listed({}),
        folder({ file("A.txt", "a"), file("B.txt", "b") }),
        { seen("A.txt", "a", "A|a"), seen("B.txt", "b", "B|b") }, "remove A.txt; remove B.txt");
    // Folder -> here.
    row("a new file becomes a note", listed({ "A|a" }),
        folder({ file("A.txt", "a"), file("B (2).txt", "b") }), { seen("A.txt", "a", "A|a") },
        "append B|b", { "A.txt>A|a", "B (2).txt>B|b" });
    row("a file equal to a note pairs with it", listed({ "A|a" }), folder({ file("A.txt", "a") }),
        {}, "", { "A.txt>A|a" });
    row("a changed file changes its note", listed({ "X|x", "A|a" }),
        folder({ file("X.txt", "x"), file("A.txt", "a, and more") }),
        { seen("X.txt", "x", "X|x"), seen("A.txt", "a", "A|a") }, "replace 2 A|a, and more",
        { "A.txt>A|a, and more", "X.txt>X|x" });
    row("a removed file takes its note out", listed({ "X|x", "A|a", "A|a" }),
        folder({ file("X.txt", "x"), file("A (2).txt", "a") }),
        { seen("X.txt", "x", "X|x"), seen("A.txt", "a", "A|a"), seen("A (2).txt", "a", "A|a") },
        "out 2", { "A (2).txt>A|a", "X.txt>X|x" });
    row("a removed file whose note is gone already", listed({ "X|x" }),
        folder({ file("X.txt", "x") }), { seen("X.txt", "x", "X|x"), seen("A.txt", "a", "A|a") },
        "", { "X.txt>X|x" });
    // Both sides.
    row("changed there, reopened here: kept twice", listed({ "X|x" }),
        folder({ file("X.txt", "x"), file("A.txt", "a2") }),
        { seen("X.txt", "x", "X|x"), seen("A.txt", "a", "A|a") }, "append A|a2; twice 1",
        { "A.txt>A|a2", "X.txt>X|x" });
    row("a sync tool's conflict copy is one more note", listed({ "A|a2" }),
        folder({ file("A.txt", "a2"), file("A.sync-conflict-20270103-101500-ABCDEFG.txt", "a3") }),
        { seen("A.txt", "a2", "A|a2") }, "append A.sync-conflict-20270103-10150|a3; twice 1",
        { "A.sync-conflict-20270103-101500-ABCDEFG.txt>A.sync-conflict-20270103-10150|a3",
            "A.txt>A|a2" });
    // Safety.
    row("a folder that cannot be read waits", listed({ "A|a" }),
        [] {
            SyncFolder::Scan s;
            s.error = QStringLiteral("the folder is not there");
            return s;
        }(),
        { seen("A.txt", "a", "A|a") }, "wait", { "A.txt>A|a" });
    row("a folder without any of its files waits", listed({ "A|a", "B|b" }),
        folder({ file("C.txt", "c") }), { seen("A.txt", "a", "A|a"), seen("B.txt", "b", "B|b") },
        "wait", { "A.txt>A|a", "B.txt>B|b" });
    row("a refused file is named and left alone", listed({}),
        folder({ refused("bad.txt", "it holds a NUL byte") }), {}, "refused bad.txt");
    row("a file turned unreadable keeps its note", listed({ "A|a" }),
        folder({ refused("A.txt", "it is not UTF-8 text") }), { seen("A.txt", "a", "A|a") },
        "refused A.txt", { "A.txt>A|a" });
    row("a file that moves waits for the next step", listed({ "A|a" }),
        folder({ moved(file("A.txt", "a2")), moved(file("B.txt", "b")) }),
        { seen("A.txt", "a", "A|a") }, "", { "A.txt>A|a" });
    row("a file gone with its note", listed({}), folder({ file("B.txt", "b") }),
        { seen("A.txt", "a", "A|a"), seen("B.txt", "b", "B|b") }, "remove B.txt");
}

void tst_SyncFolder::plan()
{
    QFETCH(QList<ListedNote>, notes);
    QFETCH(SyncFolder::Scan, scan);
    QFETCH(QList<SeenFile>, seen);
    QFETCH(QString, expected);
    QFETCH(QStringList, seenAfter);

    const Plan p = SyncFolder::plan(notes, scan, seen);
    QCOMPARE(summary(p), expected);
    QStringList after;
    for (const SeenFile &f : p.seen) {
        const auto from = std::find_if(scan.files.cbegin(), scan.files.cend(),
            [&](const ScannedFile &s) { return s.name == f.name; });
        QString as = QStringLiteral("?");
        // The note a file stands for, as the plan's notes or the listed ones give it.
        for (const ListedNote &n : notes) {
            if (SyncFolder::noteHash(n.note) == f.noteHash)
                as = shown(n.note);
        }
        for (const Note &n : p.append) {
            if (SyncFolder::noteHash(n) == f.noteHash)
                as = shown(n);
        }
        for (const auto &[n, text] : p.replace) {
            if (SyncFolder::noteHash(text) == f.noteHash)
                as = shown(text);
        }
        if (from != scan.files.cend() && !from->moved && from->refusal.isEmpty())
            QCOMPARE(f.hash, from->hash);
        after << f.name + QLatin1Char('>') + as;
    }
    after.sort();
    QCOMPARE(after, seenAfter);
}

void tst_SyncFolder::twoHomesOverOneFolder()
{
    QTemporaryDir tmp;
    const Dir shared { tmp.filePath(QStringLiteral("shared")) };
    QVERIFY(QDir().mkpath(shared.path));
    Home a(shared.path);
    Home b(shared.path);

    // Saved on A: listed on B.
    a.save(QStringLiteral("Milk"), QStringLiteral("two litres"));
    a.save(QStringLiteral("Milk"), QStringLiteral("oat, too"));
    QCOMPARE(a.step().written, 2);
    QCOMPARE(shared.names(), QStringList({ "Milk (2).txt", "Milk.txt" }));
    SyncFolder::Outcome o = b.step();
    QCOMPARE(o.added, 2);
    QCOMPARE(b.notes(), QStringList({ "Milk|two litres", "Milk|oat, too" }));
    // Nothing is left to do on either side, and unchanged files are not read again.
    for (Home *h : { &a, &b }) {
        o = h->step();
        QVERIFY(o.done && !o.waiting);
        QCOMPARE(o.added + o.changed + o.removed + o.written + o.deleted, 0);
        const SyncFolder::Scan s = SyncFolder::scan(shared.path, SyncFolder::seen(h->store));
        QVERIFY(std::none_of(
            s.files.cbegin(), s.files.cend(), [](const ScannedFile &f) { return f.read; }));
    }

    // Reopened on B (it leaves the list there): it leaves A's list, kept for --restore-deleted.
    b.reopen(1);
    o = b.step();
    QCOMPARE(o.deleted, 1);
    QCOMPARE(shared.names(), QStringList({ "Milk (2).txt" }));
    o = a.step();
    QCOMPARE(o.removed, 1);
    QCOMPARE(a.notes(), QStringList({ "Milk|oat, too" }));
    SavedNotesList::Restored back;
    QCOMPARE(SavedNotesList::restoreLastDeleted(a.store, &back), SavedNotesList::SaveResult::Saved);
    QCOMPARE(a.notes(), QStringList({ "Milk|oat, too", "Milk|two litres" }));
    // Restored there, it comes back here too.
    QCOMPARE(a.step().written, 1);
    QCOMPARE(b.step().added, 1);
    QCOMPARE(b.notes(), QStringList({ "Milk|oat, too", "Milk|two litres" }));
}

void tst_SyncFolder::aFileReplacedInTheSameSecondIsReadAgain_data()
{
    QTest::addColumn<bool>("inPlace");
    // As Syncthing brings the other computer's text: a temporary file, with the other side's
    // time (whole seconds, as the program stamps its files), renamed over the note's file.
    QTest::newRow("renamed over it, as a sync tool does") << false;
    // The same file written over: its inode stays, its status-change time moves.
    QTest::newRow("written over in place") << true;
}

void tst_SyncFolder::aFileReplacedInTheSameSecondIsReadAgain()
{
    QFETCH(bool, inPlace);
    QTemporaryDir tmp;
    const Dir d { tmp.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    Home h(d.path);
    h.save(QStringLiteral("Plan"), QStringLiteral("changed on A"));
    h.save(QStringLiteral("Other"), QStringLiteral("stays"));
    QCOMPARE(h.step().written, 2);
    const QString plan = d.at(QStringLiteral("Plan.txt"));
    struct stat was;
    QCOMPARE(::stat(QFile::encodeName(plan).constData(), &was), 0);

    const struct timespec times[2] = { { 0, UTIME_OMIT }, was.st_mtim };
    if (inPlace) {
        QVERIFY2(clockPast(Dir { tmp.path() }, was.st_ctim),
            "waited for the file system's clock to pass the file's status-change time");
        d.put(QStringLiteral("Plan.txt"), "changed on B");
    } else {
        const QString copy = d.at(QStringLiteral(".syncthing.Plan.txt.tmp"));
        d.put(QStringLiteral(".syncthing.Plan.txt.tmp"), "changed on B");
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(copy).constData(), times, 0), 0);
        QCOMPARE(
            ::rename(QFile::encodeName(copy).constData(), QFile::encodeName(plan).constData()), 0);
    }
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(plan).constData(), times, 0), 0);
    struct stat now;
    QCOMPARE(::stat(QFile::encodeName(plan).constData(), &now), 0);
    QCOMPARE(now.st_size, was.st_size);
    QCOMPARE(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
    QCOMPARE(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
    QCOMPARE(now.st_ino == was.st_ino, inPlace);

    const SyncFolder::Outcome o = h.step();
    QVERIFY(o.done && !o.waiting);
    QCOMPARE(o.changed, 1);
    QCOMPARE(o.written + o.deleted + o.added + o.removed, 0);
    QCOMPARE(h.notes(), QStringList({ "Plan|changed on B", "Other|stays" }));
    // Seen as it is now, it is not read again.
    const SyncFolder::Scan s = SyncFolder::scan(d.path, SyncFolder::seen(h.store));
    QVERIFY(std::none_of(
        s.files.cbegin(), s.files.cend(), [](const ScannedFile &f) { return f.read; }));
}

void tst_SyncFolder::aSyncToolInBetween()
{
    TwoComputers two;
    auto &[tmp, da, db, a, b, tool] = two;

    a.save(QStringLiteral("Plan"), QStringLiteral("first draft"));
    a.step();
    tool.run();
    b.step();
    QCOMPARE(b.notes(), QStringList({ "Plan|first draft" }));

    // Changed on both before they meet: on A reopened and saved anew, on B the same.
    a.reopen(1);
    a.save(QStringLiteral("Plan"), QStringLiteral("A's longer second draft"));
    b.reopen(1);
    b.save(QStringLiteral("Plan"), QStringLiteral("B's second"));
    a.step();
    b.step();
    QCOMPARE(da.get(QStringLiteral("Plan.txt")), QByteArray("A's longer second draft"));
    QCOMPARE(db.get(QStringLiteral("Plan.txt")), QByteArray("B's second"));
    tool.run(); // B's wins the name, A's becomes Plan.sync-conflict-....txt
    for (int round = 0; round < 2; ++round) {
        a.step();
        b.step();
        tool.run();
    }
    const QStringList both { "A's longer second draft", "B's second" };
    for (Home *h : { &a, &b }) {
        QStringList texts;
        for (const QString &n : h->notes())
            texts << n.section(QLatin1Char('|'), 1);
        texts.sort();
        QCOMPARE(texts, both);
    }
    QCOMPARE(da.names(), db.names());
    QCOMPARE(da.names().size(), 2);
}

void tst_SyncFolder::aFolderGoneOrEmptiedWaits()
{
    TwoComputers two;
    auto &[tmp, da, db, a, b, tool] = two;
    a.save(QStringLiteral("One"), QStringLiteral("1"));
    a.save(QStringLiteral("Two"), QStringLiteral("2"));
    a.step();
    tool.run();
    b.step();
    QCOMPARE(b.notes().size(), 2);

    // A's folder goes (an unplugged disk): A keeps every note and waits.
    QVERIFY(QDir().rename(da.path, da.path + QStringLiteral(".away")));
    SyncFolder::Outcome o = a.step();
    QVERIFY(o.done && o.waiting);
    QVERIFY2(o.why.contains(QStringLiteral("not there")), qPrintable(o.why));
    QCOMPARE(a.notes(), QStringList({ "One|1", "Two|2" }));
    QVERIFY(!QFileInfo::exists(da.path));
    QVERIFY(QDir().rename(da.path + QStringLiteral(".away"), da.path));

    // B deletes everything, and the sync tool empties A's folder: A keeps every note and waits.
    QVERIFY(SavedNotesList::deleteAll(b.store));
    QCOMPARE(b.step().deleted, 2);
    tool.run();
    QCOMPARE(da.names(), QStringList());
    a.save(QStringLiteral("Three"), QStringLiteral("3"));
    o = a.step();
    QVERIFY(o.done && o.waiting);
    QVERIFY2(o.why.contains(QStringLiteral("none of the notes' files")), qPrintable(o.why));
    QCOMPARE(a.notes(), QStringList({ "One|1", "Two|2", "Three|3" }));
    QCOMPARE(da.names(), QStringList());
    const SyncFolder::Status st = SyncFolder::status(a.store);
    QVERIFY(st.waiting);
    QCOMPARE(st.why, o.why);
}

void tst_SyncFolder::leavesAloneWhatIsNoNote()
{
    QTemporaryDir tmp;
    const Dir d { tmp.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path + QStringLiteral("/sub")));
    const Dir sub { d.path + QStringLiteral("/sub") };
    sub.put(QStringLiteral("Inner.txt"), "in a sub-folder");
    d.put(QStringLiteral("readme.md"), "not a note");
    d.put(QStringLiteral("bad.txt"), QByteArray("nul\0", 4));
    d.put(QStringLiteral("latin1.txt"), "caf\xe9");
    d.put(QStringLiteral(".hidden.txt"), "hidden");
    d.put(QStringLiteral("~lock.txt"), "a sync tool's");
    d.put(QStringLiteral(".syncthing.Plan.txt.tmp"), "half copied");
    const Dir outside { tmp.path() };
    outside.put(QStringLiteral("secret.txt"), "outside the folder");
    QVERIFY(QFile::link(outside.at(QStringLiteral("secret.txt")), d.at(QStringLiteral("out.txt"))));
    d.put(QStringLiteral("Shout.TXT"), "upper case name");

    Home h(d.path);
    h.save(QStringLiteral("Mine"), QStringLiteral("here"));
    SyncFolder::Outcome o = h.step();
    QVERIFY(o.done && !o.waiting);
    QCOMPARE(h.notes(), QStringList({ "Mine|here", "Shout|upper case name" }));
    QCOMPARE(o.refused,
        QStringList({ "bad.txt: it holds a NUL byte", "latin1.txt: it is not UTF-8 text",
            "out.txt: it is a link that leads out of the folder" }));
    const SyncFolder::Status st = SyncFolder::status(h.store);
    QVERIFY(st.refused.contains(QStringLiteral("bad.txt: it holds a NUL byte")));
    QVERIFY(
        st.refused.contains(QStringLiteral("out.txt: it is a link that leads out of the folder")));

    // Delete All here: only the files of notes go.
    QVERIFY(SavedNotesList::deleteAll(h.store));
    o = h.step();
    QCOMPARE(o.deleted, 2);
    QCOMPARE(d.names(),
        QStringList({ ".hidden.txt", ".syncthing.Plan.txt.tmp", "bad.txt", "latin1.txt", "out.txt",
            "readme.md", "~lock.txt" }));
    QCOMPARE(sub.names(), QStringList({ "Inner.txt" }));
    QCOMPARE(outside.get(QStringLiteral("secret.txt")), QByteArray("outside the folder"));
    QCOMPARE(d.get(QStringLiteral("bad.txt")), QByteArray("nul\0", 4));
}

void tst_SyncFolder::aStepWithAnOldScanChangesNothing()
{
    // Two notes of one computer run a step at once: the second scanned before the first changed
    // the folder, and finds nothing left to do.
    QTemporaryDir tmp;
    const Dir d { tmp.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    Home h(d.path);
    h.save(QStringLiteral("One"), QStringLiteral("1"));
    d.put(QStringLiteral("Far.txt"), "from afar");
    const SyncFolder::Scan old = SyncFolder::scan(d.path, SyncFolder::seen(h.store));
    SyncFolder::Outcome o = h.step();
    QCOMPARE(o.written, 1);
    QCOMPARE(o.added, 1);
    o = SyncFolder::apply(h.store, d.path, old);
    QVERIFY(o.done && !o.waiting);
    QCOMPARE(o.added + o.changed + o.removed + o.written + o.deleted, 0);
    QCOMPARE(h.notes(), QStringList({ "One|1", "Far|from afar" }));
    QCOMPARE(d.names(), QStringList({ "Far.txt", "One.txt" }));

    // A file changed after the scan is left to the next step, which takes it.
    const SyncFolder::Scan before = SyncFolder::scan(d.path, SyncFolder::seen(h.store));
    d.put(QStringLiteral("Far.txt"), "from afar, changed");
    o = SyncFolder::apply(h.store, d.path, before);
    QCOMPARE(o.changed, 0);
    QCOMPARE(h.step().changed, 1);
    QCOMPARE(h.notes(), QStringList({ "One|1", "Far|from afar, changed" }));

    // A scan of a folder that is no longer the one set changes nothing.
    const Dir other { tmp.filePath(QStringLiteral("other")) };
    QVERIFY(QDir().mkpath(other.path));
    other.put(QStringLiteral("Stray.txt"), "of the old folder");
    const SyncFolder::Scan stray = SyncFolder::scan(other.path, {});
    o = SyncFolder::apply(h.store, other.path, stray);
    QVERIFY(o.done && !o.listChanged());
    QCOMPARE(o.written, 0);
    QCOMPARE(other.names(), QStringList({ "Stray.txt" }));

    // A store that is busy: nothing done, to be tried again.
    h.store.busy = true;
    o = h.step();
    QVERIFY(!o.done);
    h.store.busy = false;
}

void tst_SyncFolder::theListAndUndoFollowIntoTheFolder()
{
    QTemporaryDir tmp;
    const Dir d { tmp.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    // A file of the same name with another text, which this computer never saw: never replaced.
    d.put(QStringLiteral("Milk.txt"), "someone else's");
    Home h(d.path);
    h.save(QStringLiteral("Milk"), QStringLiteral("mine"));
    SyncFolder::Outcome o = h.step();
    QCOMPARE(o.written, 1);
    QCOMPARE(o.added, 1);
    QCOMPARE(d.get(QStringLiteral("Milk.txt")), QByteArray("someone else's"));
    QCOMPARE(d.get(QStringLiteral("Milk (2).txt")), QByteArray("mine"));

    SavedNotesList::DeletedCopy copy;
    QVERIFY(SavedNotesList::deleteAll(h.store, &copy));
    QCOMPARE(h.step().deleted, 2);
    QCOMPARE(d.names(), QStringList());
    // Undo: the notes and their files come back.
    QCOMPARE(SavedNotesList::restoreDeleted(h.store, copy.id), SavedNotesList::SaveResult::Saved);
    QCOMPARE(h.step().written, 2);
    QCOMPARE(d.names().size(), 2);

    // A file changed after this computer saw it is not removed with its note.
    h.reopen(1);
    const QString first = d.get(QStringLiteral("Milk.txt")) == "mine"
        ? QStringLiteral("Milk.txt")
        : QStringLiteral("Milk (2).txt");
    d.put(first, "changed there meanwhile, and longer");
    o = h.step();
    QCOMPARE(o.deleted, 0);
    QCOMPARE(o.conflicts, 1);
    QCOMPARE(d.get(first), QByteArray("changed there meanwhile, and longer"));
    QVERIFY(h.notes().contains(QStringLiteral("Milk|changed there meanwhile, and longer")));
}

void tst_SyncFolder::settingTheFolderAgainPairsEqualNotes()
{
    QTemporaryDir tmp;
    const Dir d { tmp.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    Home h(d.path);
    h.save(QStringLiteral("Keep"), QStringLiteral("k"));
    h.save(QStringLiteral("Gone"), QStringLiteral("g"));
    h.step();
    // The folder is emptied while the sync tool is down, one file comes back: set again, the
    // folder is taken as new, and nothing is removed on either side.
    QVERIFY(QFile::remove(d.at(QStringLiteral("Gone.txt"))));
    QVERIFY(SyncFolder::setFolder(h.store, d.path));
    QVERIFY(SyncFolder::seen(h.store).isEmpty());
    const SyncFolder::Outcome o = h.step();
    QCOMPARE(o.removed, 0);
    QCOMPARE(o.added, 0);
    QCOMPARE(o.written, 1);
    QCOMPARE(h.notes(), QStringList({ "Keep|k", "Gone|g" }));
    QCOMPARE(d.names(), QStringList({ "Gone.txt", "Keep.txt" }));
    // Turned off: the step does nothing at all.
    QVERIFY(SyncFolder::setFolder(h.store, QString()));
    QVERIFY(QFile::remove(d.at(QStringLiteral("Keep.txt"))));
    QVERIFY(h.step().done);
    QCOMPARE(h.notes(), QStringList({ "Keep|k", "Gone|g" }));
}

void tst_SyncFolder::twoNotesOverOneStoreStepOnce()
{
    // Two note processes of one computer, each with its connection to the store, scan at once
    // and apply one after the other: the second finds nothing left to do.
    TempHome home;
    const Dir d { home.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    SqliteStateStore first;
    SqliteStateStore second;
    QVERIFY(first.open() && second.open());
    QVERIFY(SyncFolder::setFolder(first, d.path));
    QCOMPARE(SavedNotesList::append(first, { QStringLiteral("Milk"), QStringLiteral("two") }),
        SavedNotesList::SaveResult::Saved);
    d.put(QStringLiteral("Far.txt"), "from afar");
    const SyncFolder::Scan one = SyncFolder::scan(d.path, SyncFolder::seen(first));
    const SyncFolder::Scan two = SyncFolder::scan(d.path, SyncFolder::seen(second));
    SyncFolder::Outcome o = SyncFolder::apply(first, d.path, one);
    QCOMPARE(o.written, 1);
    QCOMPARE(o.added, 1);
    o = SyncFolder::apply(second, d.path, two);
    QVERIFY(o.done);
    QCOMPARE(o.added + o.changed + o.removed + o.written + o.deleted, 0);
    QCOMPARE(d.names(), QStringList({ "Far.txt", "Milk.txt" }));
    const auto listed = SavedNotesList::readNotes(second);
    QVERIFY(listed);
    QCOMPARE(listed->size(), 2);
    QStringList seenNames;
    for (const SeenFile &f : SyncFolder::seen(second))
        seenNames << f.name;
    QCOMPARE(seenNames, QStringList({ "Far.txt", "Milk.txt" }));

    // Taken out by the first, the second's next step removes nothing more; the bookkeeping is
    // gone with the folder's setting.
    QVERIFY(SavedNotesList::deleteAll(first));
    QCOMPARE(SyncFolder::run(first).deleted, 2);
    QCOMPARE(SyncFolder::run(second).deleted, 0);
    QVERIFY(SyncFolder::setFolder(second, QString()));
    QVERIFY(SyncFolder::seen(first).isEmpty());
}

void tst_SyncFolder::aBookkeepingWithoutTodaysColumnsIsMadeAnew()
{
    // A store whose bookkeeping an earlier build made, without the inode and status-change
    // times: it names a file gone from the folder, whose note would leave the list if it were
    // believed. Taken as new, the folder loses nothing and the note gets its file again.
    TempHome home;
    const Dir d { home.filePath(QStringLiteral("sync")) };
    QVERIFY(QDir().mkpath(d.path));
    d.put(QStringLiteral("Milk.txt"), "two");
    SqliteStateStore store;
    QVERIFY(store.open());
    QVERIFY(SyncFolder::setFolder(store, d.path));
    for (const char *n : { "Milk|two", "Gone|g" }) {
        QCOMPARE(SavedNotesList::append(store, note(n)), SavedNotesList::SaveResult::Saved);
    }
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(SqliteStateStore::defaultPath()).constData(), &db),
        SQLITE_OK);
    const QByteArray made = QStringLiteral(
        "CREATE TABLE sync_seen(name TEXT PRIMARY KEY, size INTEGER, modified INTEGER, hash TEXT,"
        " note TEXT); INSERT INTO sync_seen VALUES('Gone.txt', 1, 1, '%1', '%2')")
                                .arg(QString::fromLatin1(SyncFolder::fileHash("g")),
                                    QString::fromLatin1(SyncFolder::noteHash(note("Gone|g"))))
                                .toUtf8();
    QCOMPARE(sqlite3_exec(db, made.constData(), nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    QVERIFY(SyncFolder::seen(store).isEmpty());
    SyncFolder::Outcome o = SyncFolder::run(store);
    QVERIFY(o.done && !o.waiting);
    QCOMPARE(o.removed, 0);
    QCOMPARE(o.added, 0);
    QCOMPARE(o.written, 1);
    QCOMPARE(d.names(), QStringList({ "Gone.txt", "Milk.txt" }));
    const Seen after = SyncFolder::seen(store);
    QCOMPARE(after.size(), 2);
    for (const SeenFile &f : after)
        QVERIFY2(f.inode != 0 && f.changed != 0, qPrintable(f.name));
    o = SyncFolder::run(store);
    QCOMPARE(o.added + o.changed + o.removed + o.written + o.deleted, 0);
    const SyncFolder::Scan s = SyncFolder::scan(d.path, after);
    QVERIFY(std::none_of(
        s.files.cbegin(), s.files.cend(), [](const ScannedFile &f) { return f.read; }));
}

QTEST_GUILESS_MAIN(tst_SyncFolder)
#include "tst_syncfolder.moc"
