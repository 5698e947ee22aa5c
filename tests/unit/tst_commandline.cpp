// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include "app/CommandLine.h"
#include "app/CommandLineActions.h"
#include "app/CommandLineOutput.h"
#include "app/NoteFiles.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "store/SqliteStateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using CommandLine::Action;

namespace {

bool reachable(const char *)
{
    return true;
}

bool unreachable(const char *)
{
    return false;
}

// The saved notes of the store under XDG_DATA_HOME, as (title, text).
QList<std::pair<QString, QString>> savedNotes()
{
    SqliteStateStore store;
    if (!store.open())
        return {};
    QList<std::pair<QString, QString>> notes;
    for (const SavedNotesList::SavedNote &n :
        SavedNotesList::readNotes(store).value_or(QList<SavedNotesList::SavedNote>()))
        notes.append({ n.title, n.text });
    return notes;
}

void save(const QString &title, const QString &text)
{
    SqliteStateStore store;
    QVERIFY(store.open());
    QCOMPARE(
        SavedNotesList::appendNotes(store, { { title, text } }), SavedNotesList::SaveResult::Saved);
}

CommandLine::Request request(Action action)
{
    CommandLine::Request r;
    r.action = action;
    return r;
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

} // namespace

// The command line, the names of note files and the round trip through them, against a real
// store in a temporary home.
class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void displayUsable_data();
    void displayUsable();
    void listLine_data();
    void listLine();
    void fileNameStaysInTheFolderAndReadsBack_data();
    void fileNameStaysInTheFolderAndReadsBack();
    void refusedContents_data();
    void refusedContents();
    void exportThenImportGivesTheSameNotes_data();
    void exportThenImportGivesTheSameNotes();
    void exportNeverReplacesAFile();
    void exportIsAsPrivateAsTheStore();
    void twinsTakeTheirNumbersInOnePass();
    void importIsAllOrNothing();
    void importPastTheLastNumberIsRefused();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("error"); // a part of the error line

    const auto row = [](const char *name, QStringList args, Action action, const char *error = "") {
        args.prepend(QStringLiteral("plinnet"));
        QTest::newRow(name) << args << int(action) << QString::fromUtf8(error);
    };
    row("help", { "--help" }, Action::Help);
    row("help wins", { "--list", "-h" }, Action::Help);
    row("version", { "--version" }, Action::Version);
    row("list", { "--list" }, Action::List);
    row("list json", { "--list", "--json" }, Action::List);
    row("export", { "--export", "out" }, Action::Export);
    row("export=", { "--export=out" }, Action::Export);
    row("import", { "--import", "a.txt", "-", "b.txt" }, Action::Import);
    row("import after --", { "--import", "--", "-rf.txt" }, Action::Import);
    row("text", { "--text", "hello" }, Action::Text);
    row("text with a dash", { "--text", "- milk" }, Action::Text);
    row("text from input", { "-t", "-" }, Action::Text);
    row("unknown", { "--lsit" }, Action::Error, "'lsit'");
    row("missing folder", { "--export" }, Action::Error, "--export");
    row("option as folder", { "--export", "--list" }, Action::Error, "--export");
    row("missing text", { "--text" }, Action::Error, "--text");
    row("no file", { "--import" }, Action::Error, "--import");
    row("stray argument", { "notes.txt" }, Action::Error, "'notes.txt'");
    row("json alone", { "--json" }, Action::Error, "--json");
    row("two actions", { "--list", "--export", "out" }, Action::Error, "--list");
    row("list open", { "--list-open" }, Action::ListOpen);
    row("list open json", { "--json", "--list-open" }, Action::ListOpen);
    row("show all", { "--show-all" }, Action::ShowAll);
    row("hide all", { "--hide-all" }, Action::HideAll);
    row("close all", { "--close-all" }, Action::CloseAll);
    row("help wins over show all", { "--show-all", "--help" }, Action::Help);
    row("two open-note commands", { "--show-all", "--hide-all" }, Action::Error, "one at a time");
    row("open-note command twice", { "--hide-all", "--hide-all" }, Action::HideAll);
    row("open-note command after another", { "--list", "--close-all" }, Action::Error,
        "one at a time");
    row("open-note command before another", { "--show-all", "-t", "x" }, Action::Error,
        "one at a time");
    row("json with show all", { "--show-all", "--json" }, Action::Error, "--json");
    row("stray argument after hide all", { "--hide-all", "now" }, Action::Error, "'now'");
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, error);

    const CommandLine::Request r = CommandLine::parse(arguments);
    QCOMPARE(int(r.action), action);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    QCOMPARE(r.error.contains(QLatin1Char('\n')), false);
    if (arguments.contains(QStringLiteral("--json")) && action == int(Action::List))
        QVERIFY(r.json);
    if (action == int(Action::ListOpen))
        QCOMPARE(r.json, arguments.contains(QStringLiteral("--json")));
    if (action == int(Action::Import))
        QCOMPARE(r.files.constFirst(),
            arguments.constLast() == QLatin1String("-rf.txt") ? QStringLiteral("-rf.txt")
                                                              : QStringLiteral("a.txt"));
    if (action == int(Action::Text))
        QCOMPARE(r.textFromInput, r.text == QLatin1String("-"));
}

void tst_CommandLine::displayUsable_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<bool>("usable");

    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << true << false;
    QTest::newRow("empty names") << QByteArray() << QByteArray("") << QByteArray("") << true
                                 << false;
    QTest::newRow("X") << QByteArray() << QByteArray(":0") << QByteArray() << true << true;
    QTest::newRow("X gone") << QByteArray() << QByteArray(":7") << QByteArray() << false << false;
    QTest::newRow("X elsewhere") << QByteArray() << QByteArray("host:0") << QByteArray() << false
                                 << true;
    QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << true
                             << true;
    QTest::newRow("xcb without X")
        << QByteArray("xcb") << QByteArray() << QByteArray("wayland-0") << true << false;
    QTest::newRow("offscreen") << QByteArray("offscreen") << QByteArray() << QByteArray() << true
                               << true;
}

void tst_CommandLine::displayUsable()
{
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, serverThere);
    QFETCH(bool, usable);

    CommandLine::DisplayEnvironment env;
    env.qpaPlatform = platform.isNull() ? nullptr : platform.constData();
    env.display = display.isNull() ? nullptr : display.constData();
    env.waylandDisplay = wayland.isNull() ? nullptr : wayland.constData();
    QCOMPARE(CommandLine::displayUsable(env, serverThere ? reachable : unreachable), usable);
}

void tst_CommandLine::listLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("line"); // after the number and its tab

    const auto row = [](const char *name, const QString &title, const QString &text,
                         const QString &line) { QTest::newRow(name) << title << text << line; };
    row("plain", QStringLiteral("Shopping"), QStringLiteral("milk\neggs"),
        QStringLiteral("Shopping\tmilk\n"));
    row("no title, no text", QString(), QString(), QStringLiteral("\t\n"));
    // A tab would make one more field.
    row("tabs", QStringLiteral("a\tb"), QStringLiteral("c\td\ne"), QStringLiteral("a b\tc d\n"));
    // Nothing a terminal would act on: C0, DEL and C1 (CSI) controls.
    row("escape", QStringLiteral("\x1b[2J"), QStringLiteral("\x1b[31mred"),
        QStringLiteral("\ufffd[2J\t\ufffd[31mred\n"));
    row("delete and csi", QStringLiteral("a\x7f"), QStringLiteral("\u009b2J"),
        QStringLiteral("a\ufffd\t\ufffd2J\n"));
    // Every line break ends the first line, and none comes out.
    for (const auto &[name, brk] : { std::pair("CRLF", u"\r\n"), std::pair("CR", u"\r"),
             std::pair("VT", u"\v"), std::pair("FF", u"\f"), std::pair("NEL", u"\u0085"),
             std::pair("LS", u"\u2028"), std::pair("PS", u"\u2029") })
        row(name, QStringLiteral("Title"),
            QStringLiteral("one") + QString::fromUtf16(brk) + QStringLiteral("two"),
            QStringLiteral("Title\tone\n"));
    row("break in title", QStringLiteral("a\nb"), QStringLiteral("x"),
        QStringLiteral("a\ufffdb\tx\n"));
    // A title or line that looks like a placeholder stays as it is.
    row("percent signs", QStringLiteral("%1 off"), QStringLiteral("%2 and %3"),
        QStringLiteral("%1 off\t%2 and %3\n"));
}

void tst_CommandLine::listLine()
{
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QString, line);

    QCOMPARE(CommandLineOutput::listLine(17, title, text), QStringLiteral("17\t") + line);
}

void tst_CommandLine::fileNameStaysInTheFolderAndReadsBack_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("base"); // empty: only the rules below are checked

    QTest::newRow("plain") << QStringLiteral("Shopping") << QStringLiteral("Shopping");
    QTest::newRow("date") << QStringLiteral("17.12.2026 09:41")
                          << QStringLiteral("17.12.2026 09%3A41");
    QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("%2E.");
    QTest::newRow("climbing") << QStringLiteral("../../etc/passwd") << QString();
    QTest::newRow("leading dash") << QStringLiteral("-rf") << QStringLiteral("%2Drf");
    QTest::newRow("hidden") << QStringLiteral(".profile") << QStringLiteral("%2Eprofile");
    QTest::newRow("percent") << QStringLiteral("50% off") << QStringLiteral("50%25 off");
    QTest::newRow("control") << QStringLiteral("a\tb\nc\x1b[31m")
                             << QStringLiteral("a%09b%0Ac%1B[31m");
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a%E2%80%A8b");
    QTest::newRow("windows") << QStringLiteral("a\\b<c>d|e?f*g\"") << QString();
    QTest::newRow("own twin mark")
        << QStringLiteral("Chapter (2)") << QStringLiteral("Chapter %282)");
    QTest::newRow("not a twin mark") << QStringLiteral("Take (1)") << QStringLiteral("Take (1)");
    QTest::newRow("txt") << QStringLiteral("notes.txt") << QStringLiteral("notes.txt");
    QTest::newRow("no title") << QString() << QStringLiteral("%20");
    QTest::newRow("cyrillic") << QStringLiteral("Заметка") << QStringLiteral("Заметка");
    QTest::newRow("emoji") << QStringLiteral("\U0001F4DD plan")
                           << QStringLiteral("\U0001F4DD plan");
}

void tst_CommandLine::fileNameStaysInTheFolderAndReadsBack()
{
    QFETCH(QString, title);
    QFETCH(QString, base);

    const QString made = NoteFiles::baseName(title);
    if (!base.isEmpty())
        QCOMPARE(made, base);
    for (int n : { 1, 2, 17 }) {
        const QString name = NoteFiles::fileName(made, n);
        QVERIFY(!name.contains(QLatin1Char('/')));
        QVERIFY(!name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('-')));
        for (const QChar c : name)
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(name));
        QVERIFY(name.endsWith(QLatin1String(".txt")));
        QCOMPARE(NoteFiles::titleOf(name), title);
        QCOMPARE(NoteFiles::titleOf(QStringLiteral("/some/folder/") + name), title);
    }
    // A long name is cut to what file systems take, whole characters only.
    const QString longName = NoteFiles::fileName(NoteFiles::baseName(title.repeated(200)), 32767);
    QVERIFY(QFile::encodeName(longName).size() <= 255);
    QVERIFY(!longName.contains(QChar::ReplacementCharacter));
}

void tst_CommandLine::refusedContents_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason"); // empty: accepted
    QTest::addColumn<QString>("fileReason"); // the same for a file to import

    const auto row
        = [](const char *name, const QByteArray &bytes, const QString &reason,
              const QString &fileReason) { QTest::newRow(name) << bytes << reason << fileReason; };
    const auto both = [&](const char *name, const QByteArray &bytes, const QString &reason) {
        row(name, bytes, reason, reason);
    };
    both("text", QByteArray("one\r\ntwo\tthree"), QString());
    // Standard input may open an empty note; a file would be saved as its title alone.
    row("empty", QByteArray(), QString(), QStringLiteral("it is empty"));
    both("latin-1", QByteArray("caf\xe9"), QStringLiteral("not UTF-8"));
    both("cut sequence", QByteArray("\xe2\x80"), QStringLiteral("not UTF-8"));
    both("nul", QByteArray("a\0b", 3), QStringLiteral("NUL"));
    both("largest", QByteArray(NoteRecord::MaxText, 'x'), QString());
    both("too large", QByteArray(NoteRecord::MaxText + 1, 'x'),
        QStringLiteral("larger than a note can hold"));
}

void tst_CommandLine::refusedContents()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QFETCH(QString, fileReason);

    TempHome home;
    const QString path = home.filePath(QStringLiteral("in.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();

    for (const auto &[c, why] : { std::pair(NoteFiles::read(path), fileReason),
             std::pair(NoteFiles::decode(bytes), reason) }) {
        if (why.isEmpty()) {
            QVERIFY2(c.refusal.isEmpty(), qPrintable(c.refusal));
            QCOMPARE(c.text.toUtf8(), bytes);
        } else {
            QVERIFY2(c.refusal.contains(why), qPrintable(c.refusal));
        }
    }
}

void tst_CommandLine::exportThenImportGivesTheSameNotes_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("lines") << QStringLiteral("Lines") << QStringLiteral("one\ntwo\n\nthree\n");
    QTest::newRow("crlf") << QStringLiteral("Windows") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("tabs") << QStringLiteral("Tabs") << QStringLiteral("\tname\tvalue\t");
    QTest::newRow("nbsp") << QStringLiteral("NBSP") << QStringLiteral("10\u00a0kg \u00a0");
    QTest::newRow("u2028") << QStringLiteral("Separators") << QStringLiteral("a\u2028b\u2029c");
    QTest::newRow("spaces kept") << QStringLiteral("Spaces") << QStringLiteral("  indented  ");
    QTest::newRow("long") << QStringLiteral("Long")
                          << QStringLiteral("ab\ncd \u00e9\U0001F600").repeated(100000);
    QTest::newRow("slash title") << QStringLiteral("in/out") << QStringLiteral("x");
    QTest::newRow("dash title") << QStringLiteral("-f") << QStringLiteral("x");
    QTest::newRow("twin-like title") << QStringLiteral("Draft (3)") << QStringLiteral("x");
    QTest::newRow("full title") << QStringLiteral("123456789012345678901234567890")
                                << QStringLiteral("x");
}

void tst_CommandLine::exportThenImportGivesTheSameNotes()
{
    QFETCH(QString, title);
    QFETCH(QString, text);

    TempHome home;
    save(title, text);
    save(title, QStringLiteral("its twin"));
    const QList<std::pair<QString, QString>> before = savedNotes();
    QCOMPARE(before.size(), 2);

    CommandLine::Request out = request(Action::Export);
    out.folder = home.filePath(QStringLiteral("sync/notes"));
    QCOMPARE(CommandLine::run(out), 0);
    const QStringList files = filesIn(out.folder);
    QCOMPARE(files.size(), 2);

    // The other computer: an empty store of its own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("other"))));
    CommandLine::Request in = request(Action::Import);
    for (const QString &file : files)
        in.files << out.folder + QLatin1Char('/') + file;
    QCOMPARE(CommandLine::run(in), 0);
    QList<std::pair<QString, QString>> after = savedNotes();
    // Files come in the folder's order, not the list's.
    std::sort(after.begin(), after.end());
    QList<std::pair<QString, QString>> expected = before;
    std::sort(expected.begin(), expected.end());
    QCOMPARE(after, expected);
}

void tst_CommandLine::exportNeverReplacesAFile()
{
    TempHome home;
    save(QStringLiteral("Mine"), QStringLiteral("new text"));
    save(QStringLiteral("../Outside"), QStringLiteral("stays in"));
    save(QStringLiteral("Linked"), QStringLiteral("not through the link"));
    const QString folder = home.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = home.filePath(QStringLiteral("target"));
    QFile mine(folder + QStringLiteral("/Mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
    mine.close();
    QVERIFY(QFile::link(target, folder + QStringLiteral("/Linked.txt")));

    CommandLine::Request out = request(Action::Export);
    out.folder = folder;
    QCOMPARE(CommandLine::run(out), 0);

    QCOMPARE(filesIn(folder),
        QStringList({ QStringLiteral("%2E.%2FOutside.txt"), QStringLiteral("Linked (2).txt"),
            QStringLiteral("Linked.txt"), QStringLiteral("Mine (2).txt"),
            QStringLiteral("Mine.txt") }));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("the user's own"));
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Outside.txt"))));
}

void tst_CommandLine::exportIsAsPrivateAsTheStore()
{
    TempHome home;
    save(QStringLiteral("Mine"), QStringLiteral("private"));
    const mode_t mask = ::umask(022);
    const QString there = home.filePath(QStringLiteral("there"));
    QVERIFY(QDir().mkdir(there));
    ::chmod(QFile::encodeName(there).constData(), 0755);

    CommandLine::Request out = request(Action::Export);
    for (const QString &folder : { there + QStringLiteral("/new/deeper"), there }) {
        out.folder = folder;
        QCOMPARE(CommandLine::run(out), 0);
        QCOMPARE(filesIn(folder), QStringList { "Mine.txt" });
    }
    ::umask(mask);
    const auto mode = [](const QString &path) {
        struct stat st
        {
        };
        ::stat(QFile::encodeName(path).constData(), &st);
        return st.st_mode & 07777;
    };
    // The folders it made are the user's alone; the one that was there stays as it was.
    QCOMPARE(mode(there + QStringLiteral("/new")), mode_t(0700));
    QCOMPARE(mode(there + QStringLiteral("/new/deeper")), mode_t(0700));
    QCOMPARE(mode(there), mode_t(0755));
    for (const QString &file :
        { QStringLiteral("/Mine.txt"), QStringLiteral("/new/deeper/Mine.txt") })
        QCOMPARE(mode(there + file), mode_t(0600));
}

void tst_CommandLine::twinsTakeTheirNumbersInOnePass()
{
    TempHome home;
    const QString folder = home.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // An earlier export's files, and one of the user's own.
    for (const QString &name : { QStringLiteral("Same.txt"), QStringLiteral("Same (2).txt"),
             QStringLiteral("Same (5).txt") }) {
        QFile f(folder + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const int dirFd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(dirFd >= 0);
    NoteFiles::Folder files(dirFd);
    constexpr int Twins = 200;
    QStringList names;
    for (int i = 0; i < Twins; ++i) {
        names << files.write(QStringLiteral("Same"), QString::number(i)).name;
        if (i % 50 == 0)
            QCOMPARE(files.write(QStringLiteral("Other"), QStringLiteral("x")).error, QString());
    }
    ::close(dirFd);
    QCOMPARE(names.mid(0, 3), (QStringList { "Same (3).txt", "Same (4).txt", "Same (6).txt" }));
    QCOMPARE(names.constLast(), QStringLiteral("Same (%1).txt").arg(Twins + 3));
    QCOMPARE(filesIn(folder).size(), Twins + 3 + Twins / 50);
    // Each name was tried once: a taken one is never tried again.
    QCOMPARE(files.namesTried(), qint64(Twins + 3 + Twins / 50));
}

void tst_CommandLine::importIsAllOrNothing()
{
    TempHome home;
    save(QStringLiteral("Kept"), QStringLiteral("before"));
    const QString good = home.filePath(QStringLiteral("good.txt"));
    const QString bad = home.filePath(QStringLiteral("bad.txt"));
    for (const auto &[path, bytes] :
        { std::pair(good, QByteArray("fine")), std::pair(bad, QByteArray("\xff\xfe")) }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    const QString empty = home.filePath(QStringLiteral("Empty.txt"));
    QFile(empty).open(QIODevice::WriteOnly);

    CommandLine::Request in = request(Action::Import);
    in.files = { good, bad, home.filePath(QStringLiteral("missing.txt")), home.path() };
    QCOMPARE(CommandLine::run(in), 1);
    QCOMPARE(savedNotes().size(), 1);
    in.files = { good, empty };
    QCOMPARE(CommandLine::run(in), 1);
    QCOMPARE(savedNotes().size(), 1);

    in.files = { good };
    QCOMPARE(CommandLine::run(in), 0);
    QCOMPARE(savedNotes().constLast(), std::pair(QStringLiteral("good"), QStringLiteral("fine")));
}

void tst_CommandLine::importPastTheLastNumberIsRefused()
{
    TempHome home;
    {
        SqliteStateStore store;
        QVERIFY(store.open());
        QVERIFY(
            SettingsKeys::write(store, SettingsKeys::Notes, qint16(SavedNotesList::MaxNotes - 1)));
    }
    const QString a = home.filePath(QStringLiteral("a.txt"));
    const QString b = home.filePath(QStringLiteral("b.txt"));
    for (const QString &path : { a, b }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    CommandLine::Request in = request(Action::Import);
    in.files = { a, b };
    QCOMPARE(CommandLine::run(in), 1);
    const auto listed = [] {
        SqliteStateStore store;
        qint16 n = -1;
        if (store.open())
            store.runReadUnit([&] {
                n = SavedNotesList::listedCount(store);
                return true;
            });
        return n;
    };
    QCOMPARE(listed(), qint16(SavedNotesList::MaxNotes - 1));
    in.files = { a };
    QCOMPARE(CommandLine::run(in), 0);
    QCOMPARE(listed(), SavedNotesList::MaxNotes);
}

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
