// SPDX-License-Identifier: GPL-3.0-or-later
#include "TempHome.h"

#include "app/CommandLine.h"
#include "app/CommandLineActions.h"
#include "app/CommandLineOutput.h"
#include "savednotes/NoteFiles.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SettingsKeys.h"
#include "savednotes/SyncFolder.h"
#include "store/SqliteStateStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

#include <cstdio>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

using CommandLine::Action;

namespace {

// Answers displayUsable()'s question whether the display's server is there. It is a plain function
// so that it and unreachable() have one type and can stand in the same conditional expression.
bool reachable(const char *)
{
    return true;
}

// The answer for a server that is gone. A display on another host has to count as usable in spite
// of it.
bool unreachable(const char *)
{
    return false;
}

// The saved notes of the store under XDG_DATA_HOME, as (title, text).
QList<std::pair<QString, QString>> savedNotes()
{
    SqliteStateStore store;
    // A store that cannot be opened or read gives an empty list, so a test that compares with a
    // known list fails there instead of crashing.
    if (!store.open())
        return {};
    QList<std::pair<QString, QString>> notes;
    for (const SavedNotesList::SavedNote &n :
        SavedNotesList::readNotes(store).value_or(QList<SavedNotesList::SavedNote>()))
        notes.append({ n.title, n.text });
    return notes;
}

// Adds one note at the end of the list. QVERIFY and QCOMPARE return only from the function they
// stand in, so a failure here marks the test as failed but the calling test still goes on.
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

// Hidden shows names with a leading dot, and System is what makes QDir list a link whose target
// does not exist; without it the dangling Linked.txt would be missing from the export test. The
// names come sorted, so they can be compared as a list.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What a run said: its status, standard output and standard error.
struct Said
{
    // No run in these tests is expected to end with -1, so a status that was never set cannot pass
    // for a result.
    int status = -1;
    QString out;
    QString err;
};

// Runs the request in this process with descriptors 1 and 2 pointing to temporary files, then puts
// the real ones back. Swapping the descriptors catches output whichever library writes it, and
// files, unlike pipes, take any amount without a reader.
Said runSaying(const CommandLine::Request &r)
{
    // What the test log still has in its buffers must go out first, or it would end up in the
    // temporary files and be taken for the command's output.
    std::fflush(stdout);
    std::fflush(stderr);
    FILE *out = std::tmpfile();
    FILE *err = std::tmpfile();
    // These copies keep the real outputs open while dup2() puts others in their place; they are
    // the only way back.
    const int savedOut = ::dup(STDOUT_FILENO);
    const int savedErr = ::dup(STDERR_FILENO);
    ::dup2(::fileno(out), STDOUT_FILENO);
    ::dup2(::fileno(err), STDERR_FILENO);
    Said said;
    said.status = CommandLine::run(r);
    // The command's buffered text has to be flushed while the descriptors still lead to the
    // temporary files; after the switch back it would go to the real output.
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(savedOut, STDOUT_FILENO);
    ::dup2(savedErr, STDERR_FILENO);
    ::close(savedOut);
    ::close(savedErr);
    const auto readBack = [](FILE *f) {
        QFile file;
        // The duplicated descriptor shares its file position with this FILE, so the position is at
        // the end of what was written. Reading without going back to the start would give nothing.
        std::rewind(f);
        file.open(f, QIODevice::ReadOnly);
        const QString text = QString::fromUtf8(file.readAll());
        file.close();
        // QFile does not own a FILE handed to it, so closing the QFile leaves it open. This call
        // closes it, and with that the temporary file goes away.
        std::fclose(f);
        return text;
    };
    said.out = readBack(out);
    said.err = readBack(err);
    return said;
}

// Creates the file or replaces its contents. The QFile is closed when it goes out of scope, so the
// bytes are on hand for the next reader and a time set afterwards is not overwritten by a late
// write.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened and an empty one look alike here, so callers compare with contents
// that are not empty.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A file's modification time, in nanoseconds.
qint64 modified(const QString &path)
{
    struct stat st
    {
    };
    // lstat() gives a link's own time, not that of the file it leads to. The -1 of a missing file
    // sorts before every real time of today.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return -1;
    // Seconds and nanoseconds become one number: 5 s and 7 ns give 5000000007. The cast comes
    // first so that the product is worked out in 64 bits.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

void setModified(const QString &path, time_t seconds)
{
    // The first entry is the access time, which UTIME_OMIT leaves alone; the second is the
    // modification time, set to a whole second with no nanoseconds.
    const struct timespec times[2] = { { 0, UTIME_OMIT }, { seconds, 0 } };
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// The folder's files, oldest first.
QStringList byTime(const QString &folder)
{
    QStringList names = filesIn(folder);
    // The names arrive sorted and the sort is stable, so files with the same time stay in the
    // order of their names.
    std::stable_sort(names.begin(), names.end(), [&](const QString &a, const QString &b) {
        return modified(folder + QLatin1Char('/') + a) < modified(folder + QLatin1Char('/') + b);
    });
    return names;
}

} // namespace

// The command line, the names of note files and the round trip through them, against a real
// store in a temporary home.
class tst_CommandLine : public QObject
{
    Q_OBJECT
private slots:
    // QTest runs a slot ending in _data first and then calls the slot of the same name without the
    // ending once for each row. It finds both by name, so they have to be renamed together.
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
    void exportWritesANoteOnce();
    void exportThenImportTheFolderKeepsTheList();
    void importTheFolderInTheOrderOfItsTimes();
    void importSkipsSavedNotesAndSaysCutTitles();
    void restoreDeletedBringsBackTheLastDeleteAllOnce();
    void openHandsOverOnlyANoteOfTheList();
    void syncFolderMirrorsTheListAndTurnsOff();
    void syncStatusReportsAndChangesNothing();
};

void tst_CommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("error"); // a part of the error line

    // Puts the program's name in front, as parse() gets the whole argument list with the program
    // first. The action travels as an int, which QTest can store and print without the enum being
    // made known to it.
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
    // After "--" a name with a leading dash is a file, not a cluster of options; the "--" itself
    // must not end up among the files.
    row("import after --", { "--import", "--", "-rf.txt" }, Action::Import);
    row("text", { "--text", "hello" }, Action::Text);
    // A text may begin with a dash, since lists often do; a folder may not look like an option, as
    // the "option as folder" row shows.
    row("text with a dash", { "--text", "- milk" }, Action::Text);
    row("text from input", { "-t", "-" }, Action::Text);
    row("open", { "--open", "2" }, Action::Open);
    row("open=", { "--open=12" }, Action::Open);
    row("open 0", { "--open", "0" }, Action::Open); // the list says there is none
    // This number does not fit an int. It is still a valid request, brought down to the largest
    // int, so that the list can answer that there is no such note.
    row("open past any list", { "--open", "99999999999" }, Action::Open);
    // Only the last value counts, so the "x" before it is not an error.
    row("open, the last one given", { "--open", "x", "--open", "3" }, Action::Open);
    row("unknown", { "--lsit" }, Action::Error, "'lsit'");
    row("missing folder", { "--export" }, Action::Error, "--export");
    row("option as folder", { "--export", "--list" }, Action::Error, "--export");
    row("missing text", { "--text" }, Action::Error, "--text");
    row("no file", { "--import" }, Action::Error, "--import");
    row("stray argument", { "notes.txt" }, Action::Error, "'notes.txt'");
    row("json alone", { "--json" }, Action::Error, "--json");
    row("two actions", { "--list", "--export", "out" }, Action::Error, "--list");
    row("restore deleted", { "--restore-deleted" }, Action::RestoreDeleted);
    row("restore deleted and more", { "--restore-deleted", "--list" }, Action::Error,
        "--restore-deleted");
    row("restore deleted with a file", { "--restore-deleted", "a.txt" }, Action::Error, "'a.txt'");
    row("open without a number", { "--open" }, Action::Error, "--open");
    row("open a word", { "--open", "two" }, Action::Error, "'two'");
    // The digits have to stand alone: a sign is refused whether it is a minus or, in the next row,
    // a plus that a number parser would accept.
    row("open a negative", { "--open", "-2" }, Action::Error, "'-2'");
    row("open a sign", { "--open", "+2" }, Action::Error, "'+2'");
    row("open with text", { "--open", "2", "--text", "x" }, Action::Error, "--open");
    row("open with list", { "--list", "--open", "2" }, Action::Error, "--open");
    row("open with a stray", { "--open", "2", "3" }, Action::Error, "'3'");
    row("list open", { "--list-open" }, Action::ListOpen);
    row("list open json", { "--json", "--list-open" }, Action::ListOpen);
    row("show all", { "--show-all" }, Action::ShowAll);
    row("hide all", { "--hide-all" }, Action::HideAll);
    row("close all", { "--close-all" }, Action::CloseAll);
    row("help wins over show all", { "--show-all", "--help" }, Action::Help);
    row("two open-note commands", { "--show-all", "--hide-all" }, Action::Error, "one at a time");
    // The same command given twice is still one command; only two different ones clash.
    row("open-note command twice", { "--hide-all", "--hide-all" }, Action::HideAll);
    row("open-note command after another", { "--list", "--close-all" }, Action::Error,
        "one at a time");
    row("open-note command before another", { "--show-all", "-t", "x" }, Action::Error,
        "one at a time");
    row("json with show all", { "--show-all", "--json" }, Action::Error, "--json");
    row("stray argument after hide all", { "--hide-all", "now" }, Action::Error, "'now'");
    row("sync folder", { "--sync-folder", "notes" }, Action::SyncFolder);
    row("sync folder=", { "--sync-folder=notes" }, Action::SyncFolder);
    row("sync folder off", { "--sync-folder", "" }, Action::SyncFolder);
    row("sync status", { "--sync-status" }, Action::SyncStatus);
    row("sync folder missing", { "--sync-folder" }, Action::Error, "--sync-folder");
    row("sync folder an option", { "--sync-folder", "--list" }, Action::Error, "--sync-folder");
    row("sync folder and list", { "--list", "--sync-folder", "notes" }, Action::Error,
        "--sync-folder");
    row("sync folder and status", { "--sync-folder", "notes", "--sync-status" }, Action::Error,
        "--sync-status");
    row("sync status with a stray", { "--sync-status", "notes" }, Action::Error, "go alone");
}

void tst_CommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, action);
    QFETCH(QString, error);

    const CommandLine::Request r = CommandLine::parse(arguments);
    QCOMPARE(int(r.action), action);
    QVERIFY2(r.error.contains(error), qPrintable(r.error));
    // The message has to stay on one line, even where it quotes an argument.
    QCOMPARE(r.error.contains(QLatin1Char('\n')), false);
    if (arguments.contains(QStringLiteral("--json")) && action == int(Action::List))
        QVERIFY(r.json);
    if (action == int(Action::ListOpen))
        QCOMPARE(r.json, arguments.contains(QStringLiteral("--json")));
    // The first file shows that the list starts after the option. In the row with "--" it has to
    // be "-rf.txt", so the separator was dropped.
    if (action == int(Action::Import))
        QCOMPARE(r.files.constFirst(),
            arguments.constLast() == QLatin1String("-rf.txt") ? QStringLiteral("-rf.txt")
                                                              : QStringLiteral("a.txt"));
    // Only a text that is exactly "-" means standard input; "- milk" is a text like any other.
    if (action == int(Action::Text))
        QCOMPARE(r.textFromInput, r.text == QLatin1String("-"));
    // The last field after "=" is the folder in both spellings: "--sync-folder=notes" and a
    // separate "notes" each give "notes".
    if (action == int(Action::SyncFolder))
        QCOMPARE(r.syncFolder, arguments.constLast().section(QLatin1Char('='), -1));
    if (action == int(Action::Open)) {
        const QString given = arguments.constLast().section(QLatin1Char('='), -1);
        const qint64 asked = given.toLongLong();
        // The expected number is worked out in 64 bits and then limited: 12 stays 12, while
        // 99999999999 becomes 2147483647.
        QCOMPARE(r.number, int(std::min<qint64>(asked, std::numeric_limits<int>::max())));
    }
}

void tst_CommandLine::displayUsable_data()
{
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<bool>("usable");

    QTest::newRow("nothing") << QByteArray() << QByteArray() << QByteArray() << true << false;
    // A null QByteArray stands for a variable that is not set, an empty one for a variable set to
    // nothing. Neither names a display.
    QTest::newRow("empty names") << QByteArray() << QByteArray("") << QByteArray("") << true
                                 << false;
    QTest::newRow("X") << QByteArray() << QByteArray(":0") << QByteArray() << true << true;
    QTest::newRow("X gone") << QByteArray() << QByteArray(":7") << QByteArray() << false << false;
    // A display on another host counts as usable although the probe says no, while the local ":7"
    // above does not.
    QTest::newRow("X elsewhere") << QByteArray() << QByteArray("host:0") << QByteArray() << false
                                 << true;
    QTest::newRow("Wayland") << QByteArray() << QByteArray() << QByteArray("wayland-0") << true
                             << true;
    // With the platform fixed to xcb, a Wayland display is of no help: only an X display would do.
    QTest::newRow("xcb without X")
        << QByteArray("xcb") << QByteArray() << QByteArray("wayland-0") << true << false;
    // The offscreen platform draws to no server, so it needs neither variable.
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
    // constData() of a null QByteArray is a valid pointer to an empty string, so an unset variable
    // has to be turned into nullptr by hand. The pointers lead into the arrays fetched above,
    // which live until the function ends.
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
    // Even with nothing to show, the line keeps its tab and its line end, so a reader finds the
    // same number of fields on each line.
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
    // A title is not cut at a line break as the text is: the break becomes a replacement character
    // and the rest of the title stays.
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

    // The number is the first field. Two digits show that it is printed as it is, without padding.
    QCOMPARE(CommandLineOutput::listLine(17, title, text), QStringLiteral("17\t") + line);
}

void tst_CommandLine::fileNameStaysInTheFolderAndReadsBack_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("base"); // empty: only the rules below are checked

    QTest::newRow("plain") << QStringLiteral("Shopping") << QStringLiteral("Shopping");
    // A character that is not allowed becomes a percent sign and the hex value of its byte, here
    // 3A for the colon, while the dots inside the name stay.
    QTest::newRow("date") << QStringLiteral("17.12.2026 09:41")
                          << QStringLiteral("17.12.2026 09%3A41");
    QTest::newRow("slash") << QStringLiteral("a/b") << QStringLiteral("a%2Fb");
    // Encoding the first dot is enough: "%2E." is neither the parent folder nor a hidden file.
    QTest::newRow("dot dot") << QStringLiteral("..") << QStringLiteral("%2E.");
    QTest::newRow("climbing") << QStringLiteral("../../etc/passwd") << QString();
    QTest::newRow("leading dash") << QStringLiteral("-rf") << QStringLiteral("%2Drf");
    QTest::newRow("hidden") << QStringLiteral(".profile") << QStringLiteral("%2Eprofile");
    // The percent sign has to be encoded as well, or a title that contains something like "%2F"
    // would read back as a slash.
    QTest::newRow("percent") << QStringLiteral("50% off") << QStringLiteral("50%25 off");
    QTest::newRow("control") << QStringLiteral("a\tb\nc\x1b[31m")
                             << QStringLiteral("a%09b%0Ac%1B[31m");
    // Encoding works on the UTF-8 bytes, so this one character becomes three groups: E2, 80 and
    // A8.
    QTest::newRow("line separator") << QStringLiteral("a\u2028b") << QStringLiteral("a%E2%80%A8b");
    QTest::newRow("windows") << QStringLiteral("a\\b<c>d|e?f*g\"") << QString();
    // fileName() marks the second file of a title with " (2)", and titleOf() takes such a mark
    // off. A title that ends that way itself gets its bracket encoded, so it is not taken for a
    // mark and shortened.
    QTest::newRow("own twin mark")
        << QStringLiteral("Chapter (2)") << QStringLiteral("Chapter %282)");
    // The first file of a title has no number, so " (1)" is never a mark and can stay readable.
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
    // 1 gives the name without a mark, 2 the first marked one and 17 a mark of two digits; the
    // title has to read back from each.
    for (int n : { 1, 2, 17 }) {
        const QString name = NoteFiles::fileName(made, n);
        QVERIFY(!name.contains(QLatin1Char('/')));
        // A leading dot would hide the file, and a leading dash would make it look like an option
        // to the commands it is passed to.
        QVERIFY(!name.startsWith(QLatin1Char('.')) && !name.startsWith(QLatin1Char('-')));
        for (const QChar c : name)
            QVERIFY2(c.category() != QChar::Other_Control, qPrintable(name));
        QVERIFY(name.endsWith(QLatin1String(".txt")));
        QCOMPARE(NoteFiles::titleOf(name), title);
        QCOMPARE(NoteFiles::titleOf(QStringLiteral("/some/folder/") + name), title);
    }
    // A long name is cut to what file systems take, whole characters only.
    const QString longName = NoteFiles::fileName(NoteFiles::baseName(title.repeated(200)), 32767);
    // The limit counts encoded bytes, not characters: a Cyrillic letter takes two in UTF-8. The
    // number 32767 makes the mark long, so the cut has to leave room for it and for the ending.
    QVERIFY(QFile::encodeName(longName).size() <= 255);
    // A cut through the middle of a character would show up as a replacement character.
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
    // For contents that standard input and a file treat alike, the one reason fills both columns.
    const auto both = [&](const char *name, const QByteArray &bytes, const QString &reason) {
        row(name, bytes, reason, reason);
    };
    both("text", QByteArray("one\r\ntwo\tthree"), QString());
    // Standard input may open an empty note; a file would be saved as its title alone.
    row("empty", QByteArray(), QString(), QStringLiteral("it is empty"));
    // In UTF-8 the byte E9 opens a sequence of three, and nothing follows it here.
    both("latin-1", QByteArray("caf\xe9"), QStringLiteral("not UTF-8"));
    both("cut sequence", QByteArray("\xe2\x80"), QStringLiteral("not UTF-8"));
    // The length is given because the constructor would otherwise stop at the NUL and store just
    // "a".
    both("nul", QByteArray("a\0b", 3), QStringLiteral("NUL"));
    // The limit itself is still accepted and one byte more is refused. With plain ASCII the count
    // is the same in bytes and in characters.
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

    // The same bytes go through both ways in, once as a file on disk and once as data already
    // read, each with its own expected reason.
    for (const auto &[c, why] : { std::pair(NoteFiles::read(path), fileReason),
             std::pair(NoteFiles::decode(bytes), reason) }) {
        if (why.isEmpty()) {
            QVERIFY2(c.refusal.isEmpty(), qPrintable(c.refusal));
            // Comparing the bytes again shows that nothing was converted on the way, not even the
            // "\r\n" of the first row.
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
    // Each repeat is 9 UTF-16 units and 12 bytes of UTF-8, so the text comes to 900000 units and
    // 1200000 bytes, with characters of one, two and four bytes across any block boundary.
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
    // The second note has the same title, so the export needs a numbered file for it and the
    // import has to take that number off again.
    save(title, QStringLiteral("its twin"));
    const QList<std::pair<QString, QString>> before = savedNotes();
    QCOMPARE(before.size(), 2);

    CommandLine::Request out = request(Action::Export);
    // Neither folder of this path exists yet; the export has to make both.
    out.folder = home.filePath(QStringLiteral("sync/notes"));
    QCOMPARE(CommandLine::run(out), 0);
    const QStringList files = filesIn(out.folder);
    QCOMPARE(files.size(), 2);

    // The other computer: an empty store of its own.
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("other"))));
    CommandLine::Request in = request(Action::Import);
    // "Lines (2).txt" sorts before "Lines.txt", as a space comes before a dot, so the twin is
    // imported first. This is why both lists are sorted before they are compared.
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
    // Taken literally, this title would put the file next to the folder instead of inside it.
    save(QStringLiteral("../Outside"), QStringLiteral("stays in"));
    save(QStringLiteral("Linked"), QStringLiteral("not through the link"));
    const QString folder = home.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    const QString target = home.filePath(QStringLiteral("target"));
    QFile mine(folder + QStringLiteral("/Mine.txt"));
    QVERIFY(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
    mine.close();
    // The target does not exist, so this link dangles. A check that follows links would call the
    // name free, and a plain open for writing would then create the target.
    QVERIFY(QFile::link(target, folder + QStringLiteral("/Linked.txt")));

    CommandLine::Request out = request(Action::Export);
    out.folder = folder;
    QCOMPARE(CommandLine::run(out), 0);

    // Each taken name, the link's too, makes the export move on to number 2, and the slash in the
    // third title is encoded.
    QCOMPARE(filesIn(folder),
        QStringList({ QStringLiteral("%2E.%2FOutside.txt"), QStringLiteral("Linked (2).txt"),
            QStringLiteral("Linked.txt"), QStringLiteral("Mine (2).txt"),
            QStringLiteral("Mine.txt") }));
    QVERIFY(mine.open(QIODevice::ReadOnly));
    QCOMPARE(mine.readAll(), QByteArray("the user's own"));
    // Nothing was written through the link, and the next check shows that nothing landed outside
    // the folder.
    QVERIFY(!QFile::exists(target));
    QVERIFY(!QFile::exists(home.filePath(QStringLiteral("Outside.txt"))));
}

void tst_CommandLine::exportIsAsPrivateAsTheStore()
{
    TempHome home;
    save(QStringLiteral("Mine"), QStringLiteral("private"));
    // With this mask an ordinary new file would get mode 0644 and a new folder 0755. The private
    // modes checked below can therefore only come from the export itself.
    const mode_t mask = ::umask(022);
    const QString there = home.filePath(QStringLiteral("there"));
    QVERIFY(QDir().mkdir(there));
    ::chmod(QFile::encodeName(there).constData(), 0755);

    CommandLine::Request out = request(Action::Export);
    // First a path of which two levels are missing, then the folder that was there before, so both
    // cases are covered in one run of the test.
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
        // The mask drops the bits for the file type and keeps the permissions with the set-id and
        // sticky bits.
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
        // The texts differ, but write() only has to find a free name here. Numbers 2 and 5 are
        // taken, as is the name without one.
        names << files.write(QStringLiteral("Same"), QString::number(i)).name;
        // This happens for i = 0, 50, 100 and 150, so a second title gets four files in between.
        // It shows that the numbers are kept for each title and not lost when another one comes
        // along.
        if (i % 50 == 0)
            QCOMPARE(files.write(QStringLiteral("Other"), QStringLiteral("x")).error, QString());
    }
    ::close(dirFd);
    QCOMPARE(names.mid(0, 3), (QStringList { "Same (3).txt", "Same (4).txt", "Same (6).txt" }));
    // From the third file on, file i gets number i + 4, as 1, 2 and 5 are skipped. The last, i =
    // 199, gets 203, which is Twins + 3.
    QCOMPARE(names.constLast(), QStringLiteral("Same (%1).txt").arg(Twins + 3));
    // 200 twins, the 3 files from before and 4 named "Other" make 207.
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
    // FF never occurs in UTF-8, so the second file has to be refused.
    for (const auto &[path, bytes] :
        { std::pair(good, QByteArray("fine")), std::pair(bad, QByteArray("\xff\xfe")) }) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    const QString empty = home.filePath(QStringLiteral("Empty.txt"));
    // Opening for writing creates the file, and the temporary QFile closes it at once, which
    // leaves it empty.
    QFile(empty).open(QIODevice::WriteOnly);

    CommandLine::Request in = request(Action::Import);
    // The good file comes first, so an import that saved as it went would leave it in the list.
    // After it come one that cannot be decoded, one that does not exist and a folder.
    in.files = { good, bad, home.filePath(QStringLiteral("missing.txt")), home.path() };
    QCOMPARE(CommandLine::run(in), 1);
    QCOMPARE(savedNotes().size(), 1);
    in.files = { good, empty };
    QCOMPARE(CommandLine::run(in), 1);
    QCOMPARE(savedNotes().size(), 1);

    in.files = { good };
    QCOMPARE(CommandLine::run(in), 0);
    // The title is the file's name without its folder and ending.
    QCOMPARE(savedNotes().constLast(), std::pair(QStringLiteral("good"), QStringLiteral("fine")));
}

void tst_CommandLine::importPastTheLastNumberIsRefused()
{
    TempHome home;
    {
        SqliteStateStore store;
        QVERIFY(store.open());
        // Only the count is written, without records behind it. That puts the list one short of
        // its limit without saving thousands of notes.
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
    // Two files for the one number that is left: neither may be taken.
    in.files = { a, b };
    QCOMPARE(CommandLine::run(in), 1);
    // Reads the count in a store of its own, so it sees what the run has really written. A store
    // that does not open leaves -1, which matches no expected count.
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
    // The last number can still be used; the refusal starts only after it.
    QCOMPARE(listed(), SavedNotesList::MaxNotes);
}

void tst_CommandLine::exportWritesANoteOnce()
{
    TempHome home;
    save(QStringLiteral("Shopping"), QStringLiteral("milk"));
    save(QStringLiteral("Plan"), QStringLiteral("one"));
    // The same note twice is two files, each written once.
    save(QStringLiteral("Plan"), QStringLiteral("one"));
    save(QStringLiteral("Zebra"), QStringLiteral("stripes"));
    const QString folder = home.filePath(QStringLiteral("out"));
    const QStringList inListOrder { "Shopping.txt", "Plan.txt", "Plan (2).txt", "Zebra.txt" };
    CommandLine::Request out = request(Action::Export);
    out.folder = folder;

    Said said = runSaying(out);
    QCOMPARE(said.status, 0);
    // Standard output has one line for each file written, so the count of line ends is the count
    // of files.
    QCOMPARE(said.out.count(QLatin1Char('\n')), 4);
    // Sorted by time, the folder is the list, whole seconds apart.
    QCOMPARE(byTime(folder), inListOrder);
    // Whole seconds survive file systems and copying tools that drop the fraction, and the order
    // with them.
    for (const QString &name : inListOrder)
        QCOMPARE(modified(folder + '/' + name) % 1000000000, 0);
    // Four notes have three gaps between them, so the first and the last are at least three steps
    // apart.
    QVERIFY(modified(folder + "/Zebra.txt") - modified(folder + "/Shopping.txt")
        >= 3 * qint64(NoteFiles::Folder::StampStep) * 1000000000);

    // Again: nothing written, nothing new, and said so.
    setModified(folder + "/Shopping.txt", time(nullptr) + 100);
    said = runSaying(out);
    QCOMPARE(said.status, 0);
    QCOMPARE(said.out, QString());
    QVERIFY2(said.err.contains(QStringLiteral("4 notes were in %1 already, unchanged").arg(folder)),
        qPrintable(said.err));
    QCOMPARE(filesIn(folder).size(), 4);
    // Files it did not write keep the list's order too.
    QCOMPARE(byTime(folder), inListOrder);

    // A changed text gets a twin; the file of the old text stays as it was.
    {
        SqliteStateStore store;
        QVERIFY(store.open());
        // Record 1 is Shopping, the first note saved. Its text changes in place while the title
        // and the position in the list stay.
        QVERIFY(store.writeValue(qint16(1), NoteRecord::build({ "Shopping", "milk, eggs" })));
    }
    said = runSaying(out);
    // The other three notes were found unchanged, so the new file is the only one named.
    QCOMPARE(said.out, folder + QStringLiteral("/Shopping (2).txt\n"));
    QVERIFY2(said.err.contains(QStringLiteral("3 notes were")), qPrintable(said.err));
    QCOMPARE(contents(folder + "/Shopping.txt"), QByteArray("milk"));
    QCOMPARE(contents(folder + "/Shopping (2).txt"), QByteArray("milk, eggs"));
    // The old text's file is no note's now: the notes' files alone are in the list's order.
    QStringList order = byTime(folder);
    // Its time was not renewed in this run, so its place in the folder says nothing about the
    // list.
    order.removeOne(QStringLiteral("Shopping.txt"));
    QCOMPARE(order, (QStringList { "Shopping (2).txt", "Plan.txt", "Plan (2).txt", "Zebra.txt" }));
    // The twin holds the text now: it is the one found unchanged.
    said = runSaying(out);
    QCOMPARE(said.out, QString());
    QCOMPARE(filesIn(folder).size(), 5);
}

void tst_CommandLine::exportThenImportTheFolderKeepsTheList()
{
    TempHome home;
    // Names that sort otherwise than the list.
    const QList<std::pair<QString, QString>> notes { { "Zeta", "last by name" }, { "alpha", "a" },
        { "Zeta", "its twin" }, { "M/N", "slash" }, { "", "no title" } };
    for (const auto &[title, text] : notes)
        save(title, text);
    CommandLine::Request out = request(Action::Export);
    out.folder = home.filePath(QStringLiteral("sync"));
    QCOMPARE(CommandLine::run(out), 0);

    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral("other"))));
    CommandLine::Request in = request(Action::Import);
    // The folder itself is given, not its files, so their order has to come from their times.
    in.files = { out.folder };
    Said said = runSaying(in);
    QCOMPARE(said.status, 0);
    QCOMPARE(said.out, QStringLiteral("Imported 5 files as saved notes 1 to 5.\n"));
    // Compared without sorting, unlike the test that names the files one by one: here the order is
    // part of what is promised.
    QCOMPARE(savedNotes(), notes);
    // Again: nothing added.
    said = runSaying(in);
    QCOMPARE(said.status, 0);
    QCOMPARE(said.out, QStringLiteral("Skipped 5 files: their notes are saved already.\n"));
    QCOMPARE(savedNotes(), notes);
}

void tst_CommandLine::importTheFolderInTheOrderOfItsTimes()
{
    TempHome home;
    const QString folder = home.filePath(QStringLiteral("in"));
    const QString elsewhere = home.filePath(QStringLiteral("elsewhere.txt"));
    // A folder whose name ends in .txt: it is not a note file, and the file inside it must not be
    // found either.
    QVERIFY(QDir().mkpath(folder + "/sub.txt"));
    const time_t t = time(nullptr) - 1000;
    // name, seconds after t
    const QList<std::pair<QString, int>> files { { "b.txt", 30 }, { "c.TXT", 10 }, { "a.txt", 20 },
        { "d.txt", 20 }, { ".hidden.txt", 0 }, { "notes.md", 0 }, { "sub.txt/inner.txt", 0 } };
    for (const auto &[name, after] : files) {
        // Each file holds its own name, so the list shows which file a note came from, even
        // through a link.
        writeFile(folder + '/' + name, name.toUtf8());
        setModified(folder + '/' + name, t + after);
    }
    writeFile(elsewhere, "outside");
    QVERIFY(QFile::link(elsewhere, folder + "/away.txt"));
    // The target is relative and so counts from the link's own folder, which makes it lead to
    // b.txt beside it.
    QVERIFY(QFile::link(QStringLiteral("b.txt"), folder + "/link to b.txt"));
    QVERIFY(QFile::link(QStringLiteral("missing"), folder + "/dangling.txt"));

    CommandLine::Request in = request(Action::Import);
    in.files = { folder };
    const Said said = runSaying(in);
    QCOMPARE(said.status, 0);
    // Oldest first, the same time by name; a link inside the folder as the file it leads to.
    QCOMPARE(savedNotes(),
        (QList<std::pair<QString, QString>> { { "c", "c.TXT" }, { "a", "a.txt" }, { "d", "d.txt" },
            { "b", "b.txt" }, { "link to b", "b.txt" } }));
    QVERIFY2(said.err.contains(folder + "/away.txt: left out: it is a link that leads out"),
        qPrintable(said.err));
    QVERIFY2(said.err.contains(folder + "/dangling.txt: left out"), qPrintable(said.err));

    // A folder without note files adds nothing, and says so.
    const QString empty = home.filePath(QStringLiteral("empty"));
    QVERIFY(QDir().mkpath(empty));
    in.files = { empty };
    const Said none = runSaying(in);
    // An empty folder is no failure, so a script that imports regularly does not stop on it.
    QCOMPARE(none.status, 0);
    QVERIFY2(none.err.contains(QStringLiteral("no .txt files")), qPrintable(none.err));
    QCOMPARE(savedNotes().size(), 5);
}

void tst_CommandLine::importSkipsSavedNotesAndSaysCutTitles()
{
    TempHome home;
    save(QStringLiteral("Listed"), QStringLiteral("same"));
    const QString listed = home.filePath(QStringLiteral("Listed.txt"));
    const QString otherText = home.filePath(QStringLiteral("Listed (2).txt"));
    const QString longName
        = home.filePath(QStringLiteral("A title far longer than a note keeps.txt"));
    // The same file name in another folder gives the same title. With the text "other" it is the
    // very note that "Listed (2).txt" brings in before it.
    const QString again = home.filePath(QStringLiteral("copy/Listed.txt"));
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("copy"))));
    writeFile(listed, "same");
    writeFile(otherText, "other");
    writeFile(longName, "long");
    writeFile(again, "other");

    CommandLine::Request in = request(Action::Import);
    in.files = { listed, otherText, longName, again };
    Said said = runSaying(in);
    QCOMPARE(said.status, 0);
    // The first is listed already, the last was taken in the same run.
    QCOMPARE(said.out,
        QStringLiteral("Skipped 2 files: their notes are saved already.\n"
                       "Imported 2 files as saved notes 2 to 3.\n"));
    QCOMPARE(said.err,
        QStringLiteral("plinnet: %1: title cut to %2 characters\n")
            .arg(longName)
            .arg(NoteRecord::TitleWidth));
    // "Listed (2).txt" became plain "Listed": the mark belongs to the file name, not to the title.
    QCOMPARE(savedNotes(),
        (QList<std::pair<QString, QString>> { { "Listed", "same" }, { "Listed", "other" },
            { QStringLiteral("A title far longer than a note keeps").left(NoteRecord::TitleWidth),
                "long" } }));
    // The cut title is the listed one now: that file is skipped too, and nothing is said of it.
    said = runSaying(in);
    QCOMPARE(said.out, QStringLiteral("Skipped 4 files: their notes are saved already.\n"));
    QCOMPARE(said.err, QString());
    QCOMPARE(savedNotes().size(), 3);
}

void tst_CommandLine::restoreDeletedBringsBackTheLastDeleteAllOnce()
{
    TempHome home;
    const CommandLine::Request restore = request(Action::RestoreDeleted);
    // No store: nothing to restore, and no store made to say so.
    Said said = runSaying(restore);
    QCOMPARE(said.status, 1);
    QVERIFY2(said.err.contains(QStringLiteral("no deleted notes")), qPrintable(said.err));
    QVERIFY(!QFile::exists(SqliteStateStore::resolvePath(SqliteStateStore::defaultPath())));

    save(QStringLiteral("Old"), QStringLiteral("deleted first"));
    const auto deleteAll = [] {
        SqliteStateStore store;
        QVERIFY(store.open());
        QVERIFY(SavedNotesList::deleteAll(store));
    };
    // The first Delete All holds only "Old". The second one replaces it as the last, with A and B.
    deleteAll();
    save(QStringLiteral("A"), QStringLiteral("a"));
    save(QStringLiteral("B"), QStringLiteral("b"));
    deleteAll();
    save(QStringLiteral("New"), QStringLiteral("saved since"));

    said = runSaying(restore);
    QCOMPARE(said.status, 0);
    // "New" is note 1 by now, so the two restored notes follow it as 2 and 3.
    QCOMPARE(said.out, QStringLiteral("Restored 2 deleted notes as saved notes 2 to 3.\n"));
    const QList<std::pair<QString, QString>> restored { { "New", "saved since" }, { "A", "a" },
        { "B", "b" } };
    QCOMPARE(savedNotes(), restored);
    // Once only: the older Delete All's copy never comes back this way.
    said = runSaying(restore);
    QCOMPARE(said.status, 1);
    QCOMPARE(said.out, QString());
    QVERIFY2(said.err.contains(QStringLiteral("no deleted notes")), qPrintable(said.err));
    QCOMPARE(savedNotes(), restored);

    // Into a full list: refused whole.
    deleteAll();
    {
        SqliteStateStore store;
        QVERIFY(store.open());
        // One number is left for the three notes New, A and B that were just deleted. Restoring
        // one and dropping two would be worse than refusing.
        QVERIFY(SettingsKeys::write(store, SettingsKeys::Notes, SavedNotesList::MaxNotes - 1));
    }
    said = runSaying(restore);
    QCOMPARE(said.status, 1);
    QVERIFY2(said.err.contains(QStringLiteral("the 3 deleted notes were not restored")),
        qPrintable(said.err));
    QVERIFY(said.err.contains(QString::number(SavedNotesList::MaxNotes)));
    SqliteStateStore store;
    QVERIFY(store.open());
    // The count is as it was set above, so not even the one note that would fit was added.
    QVERIFY(store.runReadUnit(
        [&] { return SavedNotesList::listedCount(store) == SavedNotesList::MaxNotes - 1; }));
}

void tst_CommandLine::openHandsOverOnlyANoteOfTheList()
{
    TempHome home;
    const auto handedOver = [] {
        SqliteStateStore store;
        // IsNew holds the number of the saved note that is handed over, and 0 when there is none.
        // The -1 tells a store that did not open from both.
        return store.open() ? SettingsKeys::readInt16(store, SettingsKeys::IsNew) : qint16(-1);
    };
    // No store yet: none is made just to say there is no such note.
    QVERIFY(!CommandLine::handOverSaved(1));
    QVERIFY(!QFileInfo::exists(SqliteStateStore::resolvePath(SqliteStateStore::defaultPath())));

    for (const char *text : { "one", "two", "three" })
        save(QString(), QString::fromLatin1(text));
    // The list has notes 1 to 3: these are the number before the first, the one after the last,
    // and the largest that parse() lets through.
    for (const int number : { 0, 4, std::numeric_limits<int>::max() }) {
        QVERIFY2(!CommandLine::handOverSaved(number), qPrintable(QString::number(number)));
        // A refused number leaves nothing behind that a note opened later could pick up.
        QCOMPARE(handedOver(), qint16(0));
    }
    QVERIFY(CommandLine::handOverSaved(3));
    QCOMPARE(handedOver(), qint16(3));
    // Takes the hand-over back, so a note that never came to show does not turn up at another
    // time.
    CommandLine::withdrawHandOver();
    QCOMPARE(handedOver(), qint16(0));
    // The list itself stays as it was: the note takes its record out once it shows.
    QCOMPARE(savedNotes().size(), 3);
}

void tst_CommandLine::syncFolderMirrorsTheListAndTurnsOff()
{
    TempHome home;
    save(QStringLiteral("Milk"), QStringLiteral("two litres"));
    // A relative folder is kept absolute, made private, and synced at once.
    const QString was = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.path()));
    CommandLine::Request set = request(Action::SyncFolder);
    set.syncFolder = QStringLiteral("Sync/notes");
    Said said = runSaying(set);
    // The current folder belongs to the whole process. It is put back before the checks, as a
    // failing one returns at once and would leave later tests in the temporary home.
    QVERIFY(QDir::setCurrent(was));
    const QString folder = home.filePath(QStringLiteral("Sync/notes"));
    QCOMPARE(said.status, 0);
    QVERIFY2(said.out.contains(QStringLiteral("Sync folder set: ") + folder), qPrintable(said.out));
    QVERIFY2(said.out.contains(QStringLiteral("1 file written")), qPrintable(said.out));
    // The export's rule holds here too: a folder made for the notes cannot be listed by group or
    // others.
    QCOMPARE(QFileInfo(folder).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
    QCOMPARE(contents(folder + QStringLiteral("/Milk.txt")), QByteArray("two litres"));
    {
        SqliteStateStore store;
        QVERIFY(store.open());
        QCOMPARE(SyncFolder::folder(store), folder);
    }

    // A file from the other computer comes in with the next change of the list here.
    writeFile(folder + QStringLiteral("/Far.txt"), "from the laptop");
    writeFile(home.filePath(QStringLiteral("Here.txt")), "imported");
    CommandLine::Request import = request(Action::Import);
    import.files = { home.filePath(QStringLiteral("Here.txt")) };
    said = runSaying(import);
    QCOMPARE(said.status, 0);
    // Far.txt is the note that came in and Here.txt the file written. Milk.txt was there and had
    // not changed, so it is in neither count.
    QVERIFY2(
        said.out.contains(QStringLiteral("1 note came in, 1 file written")), qPrintable(said.out));
    // The imported note takes its number first and the one from the folder follows, so "Here"
    // stands before "Far".
    const QList<std::pair<QString, QString>> three { { "Milk", "two litres" },
        { "Here", "imported" }, { "Far", "from the laptop" } };
    QCOMPARE(savedNotes(), three);
    QCOMPARE(contents(folder + QStringLiteral("/Here.txt")), QByteArray("imported"));

    // Turned off: the folder and its files stay, and the next change no longer reaches them.
    set.syncFolder.clear();
    said = runSaying(set);
    QCOMPARE(said.status, 0);
    QVERIFY2(said.out.contains(QStringLiteral("turned off")), qPrintable(said.out));
    QCOMPARE(filesIn(folder),
        QStringList(
            { QStringLiteral("Far.txt"), QStringLiteral("Here.txt"), QStringLiteral("Milk.txt") }));
    writeFile(home.filePath(QStringLiteral("Later.txt")), "later");
    import.files = { home.filePath(QStringLiteral("Later.txt")) };
    said = runSaying(import);
    QCOMPARE(said.status, 0);
    // Nothing is said of the folder and nothing is written to it once it is turned off.
    QVERIFY(!said.out.contains(QStringLiteral("Sync folder")));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/Later.txt")));
    SqliteStateStore store;
    QVERIFY(store.open());
    QCOMPARE(SyncFolder::folder(store), QString());
    // The record of files seen goes as well, so a folder set later starts afresh.
    QVERIFY(SyncFolder::seen(store).isEmpty());
}

void tst_CommandLine::syncStatusReportsAndChangesNothing()
{
    TempHome home;
    // No store: none is made to say there is no folder.
    Said said = runSaying(request(Action::SyncStatus));
    QCOMPARE(said.status, 0);
    QVERIFY2(said.out.contains(QStringLiteral("No sync folder is set")), qPrintable(said.out));
    QVERIFY(!QFile::exists(SqliteStateStore::resolvePath(SqliteStateStore::defaultPath())));

    save(QStringLiteral("Milk"), QStringLiteral("two litres"));
    const QString folder = home.filePath(QStringLiteral("sync"));
    CommandLine::Request set = request(Action::SyncFolder);
    set.syncFolder = folder;
    QCOMPARE(runSaying(set).status, 0);
    writeFile(folder + QStringLiteral("/New.txt"), "not yet in");
    // The length counts the NUL in the middle: 3 + 1 + 4 = 8. Without it the file would hold just
    // "nul" and be a valid note.
    writeFile(folder + QStringLiteral("/Bad.txt"), QByteArray("nul\0byte", 8));
    said = runSaying(request(Action::SyncStatus));
    QCOMPARE(said.status, 0);
    QVERIFY2(said.out.contains(QStringLiteral("Sync folder: ") + folder), qPrintable(said.out));
    // Milk.txt and New.txt are counted. Bad.txt is named on a line of its own instead.
    QVERIFY2(said.out.contains(QStringLiteral("Note files in it: 2")), qPrintable(said.out));
    QVERIFY2(said.out.contains(QStringLiteral("Last change: ")), qPrintable(said.out));
    QVERIFY2(said.out.contains(QStringLiteral("to the folder")), qPrintable(said.out));
    QVERIFY2(said.out.contains(QStringLiteral("Left alone: Bad.txt: it holds a NUL byte")),
        qPrintable(said.out));
    QVERIFY(!said.out.contains(QStringLiteral("Waiting")));
    const QList<std::pair<QString, QString>> one { { "Milk", "two litres" } };
    // The status only looks: a file that has just arrived is counted but not taken into the list.
    QCOMPARE(savedNotes(), one); // New.txt waits for a step

    // The folder gone: the status says the mirror waits, and why.
    QVERIFY(QDir().rename(folder, home.filePath(QStringLiteral("elsewhere"))));
    said = runSaying(request(Action::SyncStatus));
    QCOMPARE(said.status, 0);
    QVERIFY2(said.out.contains(QStringLiteral("Waiting: the folder is not there")),
        qPrintable(said.out));
    // A folder that is gone must not be read as one whose files were all deleted, or the notes
    // would be lost with it.
    QCOMPARE(savedNotes(), one);
}

// The guiless main makes a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_commandline.moc"
