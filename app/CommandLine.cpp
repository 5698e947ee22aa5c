// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLine.h"

#include "app/DamagedStore.h"
#include "app/NoteFiles.h"
#include "app/SessionPlatform.h"
#include "app/Terminal.h"
#include "savednotes/SavedNotesList.h"
#include "services/ProgramName.h"
#include "store/SqliteStateStore.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace CommandLine {

namespace {

void tell(const QString &words)
{
    tellAtTerminal(ProgramName::Executable, words);
}

void out(const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Standard output reached its reader: a full disk or a closed pipe is a failure too.
int flushed(int status)
{
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        tell(QStringLiteral("the output could not be written: %1")
                 .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    return status;
}

// What was not done, and why: the store held by another program, or the store's own error.
QString busyOrError(SqliteStateStore &store, const QString &notDone)
{
    if (store.storeBusy())
        return QStringLiteral("The notes store is busy: another program holds it. %1. Try again "
                              "in a moment.")
            .arg(notDone);
    return QStringLiteral("%1: %2").arg(notDone, store.lastError());
}

// A damaged store gets what a note's start gives it: set aside, what can be read brought back
// into a new one, and the user told.
bool rescue(SqliteStateStore &store)
{
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(store);
    if (r.rescued) {
        tell(QStringLiteral("The notes store was damaged. It is kept, unchanged, as %1; %2 saved "
                            "notes came back into a new store.")
                 .arg(r.damagedCopy, QString::number(r.notes)));
    }
    if (!r.open)
        tell(QStringLiteral("The notes store is damaged and could not be set right: %1")
                 .arg(r.message));
    return r.open;
}

bool openStore(SqliteStateStore &store)
{
    // A terminal can wait for the notes' own units, which take milliseconds.
    store.setBusyTimeout(SqliteStateStore::SideConnectionBusyMs);
    const bool opened = store.open();
    if (store.isDamaged())
        return rescue(store);
    if (!opened)
        tell(busyOrError(store, QStringLiteral("Plinnet cannot open its notes store")));
    return opened;
}

// Runs work on the store; when it fails on a store found damaged meanwhile, rescues the store
// and runs it once more.
template <typename Work> auto withRescue(SqliteStateStore &store, Work work)
{
    auto result = work();
    if (!result && store.isDamaged() && rescue(store))
        result = work();
    return result;
}

// No store yet: nothing saved, and nothing is made just to say so.
bool storeExists()
{
    return QFileInfo::exists(SqliteStateStore::resolvePath(SqliteStateStore::defaultPath()));
}

std::optional<QList<SavedNotesList::SavedNote>> readNotes(SqliteStateStore &store)
{
    if (!storeExists())
        return QList<SavedNotesList::SavedNote>();
    if (!openStore(store))
        return std::nullopt;
    const auto notes = withRescue(store, [&] { return SavedNotesList::readNotes(store); });
    if (!notes)
        tell(busyOrError(store, QStringLiteral("The saved notes could not be read")));
    return notes;
}

// A title or line as one field of a line of text: no tab, no control character that a
// terminal would act on.
QString field(const QString &text)
{
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

QString firstLine(const QString &text)
{
    static const QString breaks = QStringLiteral("\n\r\v\f\u0085\u2028\u2029");
    qsizetype end = 0;
    while (end < text.size() && !breaks.contains(text.at(end)))
        ++end;
    return text.left(end);
}

int list(bool json)
{
    SqliteStateStore store;
    const auto notes = readNotes(store);
    store.close();
    if (!notes)
        return 1;
    if (json) {
        QJsonArray array;
        for (const SavedNotesList::SavedNote &note : *notes)
            array.append(QJsonObject { { QStringLiteral("number"), note.number },
                { QStringLiteral("title"), note.title }, { QStringLiteral("text"), note.text } });
        out(QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented)));
    } else {
        for (const SavedNotesList::SavedNote &note : *notes)
            out(QStringLiteral("%1\t%2\t%3\n")
                    .arg(note.number)
                    .arg(field(note.title), field(firstLine(note.text))));
    }
    return flushed(0);
}

int exportTo(const QString &folder)
{
    SqliteStateStore store;
    const auto notes = readNotes(store);
    store.close();
    if (!notes)
        return 1;
    const QString where = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The notes are as private outside the store as in it.
    if (!NoteFiles::makeFolder(where)) {
        tell(QStringLiteral("the folder %1 could not be made: %2")
                 .arg(where, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    const int dirFd
        = ::open(QFile::encodeName(where).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        tell(QStringLiteral("the folder %1 cannot be opened: %2")
                 .arg(where, QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    int status = 0;
    NoteFiles::Folder files(dirFd);
    for (const SavedNotesList::SavedNote &note : *notes) {
        const NoteFiles::Written w = files.write(NoteFiles::baseName(note.title), note.text);
        if (w.name.isEmpty()) {
            tell(QStringLiteral("saved note %1 (%2) was not written: %3")
                     .arg(note.number)
                     .arg(field(note.title), w.error));
            status = 1;
        } else {
            out(where + QLatin1Char('/') + w.name + QLatin1Char('\n'));
        }
    }
    // The new names, too, survive a power cut.
    ::fsync(dirFd);
    ::close(dirFd);
    if (notes->isEmpty())
        tell(QStringLiteral("there are no saved notes to export"));
    return flushed(status);
}

int importFiles(const QStringList &files)
{
    QList<Note> notes;
    bool refused = false;
    for (const QString &file : files) {
        const NoteFiles::Contents c = NoteFiles::read(file);
        if (!c.refusal.isEmpty()) {
            tell(QStringLiteral("%1: not imported: %2").arg(file, c.refusal));
            refused = true;
            continue;
        }
        notes.append({ NoteFiles::titleOf(QFileInfo(file).fileName()), c.text });
    }
    if (refused) {
        tell(QStringLiteral("Nothing was imported."));
        return 1;
    }

    SqliteStateStore store;
    if (!openStore(store))
        return 1;
    qint16 first = 0;
    qint16 room = 0;
    const auto append = [&] {
        const SavedNotesList::SaveResult r
            = SavedNotesList::appendNotes(store, notes, &first, &room);
        return r == SavedNotesList::SaveResult::Failed ? std::optional<SavedNotesList::SaveResult>()
                                                       : std::optional(r);
    };
    const auto result = withRescue(store, append);
    if (!result) {
        tell(busyOrError(store, QStringLiteral("Nothing was imported")));
        store.close();
        return 1;
    }
    store.close();
    if (*result == SavedNotesList::SaveResult::ListFull) {
        tell(QStringLiteral("%1: not imported: it would take the saved notes past %2")
                 .arg(files.at(room), QString::number(SavedNotesList::MaxNotes)));
        tell(QStringLiteral("Nothing was imported."));
        return 1;
    }
    const int last = first + int(notes.size()) - 1;
    out(notes.size() == 1 ? QStringLiteral("Imported 1 file as saved note %1.\n").arg(first)
                          : QStringLiteral("Imported %1 files as saved notes %2 to %3.\n")
                                .arg(notes.size())
                                .arg(first)
                                .arg(last));
    return flushed(0);
}

} // namespace

Request parse(const QStringList &arguments)
{
    QCommandLineParser parser;
    const QCommandLineOption help(QStringList { QStringLiteral("h"), QStringLiteral("help") });
    const QCommandLineOption version(
        QStringList { QStringLiteral("v"), QStringLiteral("version") });
    const QCommandLineOption list(QStringList { QStringLiteral("l"), QStringLiteral("list") });
    const QCommandLineOption json(QStringLiteral("json"));
    const QCommandLineOption exportTo(
        QStringList { QStringLiteral("e"), QStringLiteral("export") }, {}, QStringLiteral("DIR"));
    const QCommandLineOption import(QStringList { QStringLiteral("i"), QStringLiteral("import") });
    const QCommandLineOption text(
        QStringList { QStringLiteral("t"), QStringLiteral("text") }, {}, QStringLiteral("TEXT"));
    parser.addOptions({ help, version, list, json, exportTo, import, text });

    Request r;
    const auto error = [&r](const QString &why) {
        r = Request();
        r.action = Action::Error;
        r.error = why;
        return r;
    };
    if (!parser.parse(arguments))
        return error(parser.errorText());
    if (parser.isSet(help)) {
        r.action = Action::Help;
        return r;
    }
    if (parser.isSet(version)) {
        r.action = Action::Version;
        return r;
    }
    int actions = 0;
    for (const QCommandLineOption *o : { &list, &exportTo, &import, &text }) {
        if (parser.isSet(*o))
            ++actions;
    }
    if (actions > 1)
        return error(
            QStringLiteral("Only one of --list, --export, --import and --text at a time."));
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && !parser.isSet(import))
        return error(QStringLiteral("Unexpected argument '%1'.").arg(positional.first()));
    if (parser.isSet(json) && !parser.isSet(list))
        return error(QStringLiteral("--json goes with --list."));
    if (parser.isSet(list)) {
        r.action = Action::List;
        r.json = parser.isSet(json);
    } else if (parser.isSet(exportTo)) {
        r.action = Action::Export;
        r.folder = parser.values(exportTo).constLast();
        // "--export --list" would otherwise export into a folder called --list.
        if (r.folder.isEmpty() || r.folder.startsWith(QLatin1Char('-')))
            return error(QStringLiteral("Missing folder after '--export'."));
    } else if (parser.isSet(import)) {
        r.action = Action::Import;
        r.files = positional;
        if (r.files.isEmpty())
            return error(QStringLiteral("Missing file after '--import'."));
    } else if (parser.isSet(text)) {
        r.action = Action::Text;
        r.text = parser.values(text).constLast();
        r.textFromInput = r.text == QLatin1String("-");
    }
    return r;
}

QString usage()
{
    return QStringLiteral(
        "Usage: plinnet [OPTION]\n"
        "With no option, opens a new note.\n"
        "\n"
        "  -l, --list            list the saved notes: number, title and first line\n"
        "      --json            with --list: a JSON array of {number, title, text}\n"
        "  -e, --export DIR      write each saved note into DIR as <title>.txt\n"
        "  -i, --import FILE...  append each file to the saved notes, titled by its name\n"
        "  -t, --text TEXT       open a new note holding TEXT (- reads standard input)\n"
        "  -h, --help            show this help and exit\n"
        "  -v, --version         show the version and exit\n");
}

QString version()
{
    return QStringLiteral("%1 %2").arg(
        QLatin1String(ProgramName::Executable), QLatin1String(PLINNET_VERSION));
}

bool displayUsable(const DisplayEnvironment &env, bool (*xServerReachable)(const char *display))
{
    const auto isSet = [](const char *value) { return value && *value; };
    const QByteArray platform = QByteArray(env.qpaPlatform).split(':').first();
    const bool x11 = isSet(env.display)
        && (xServerReachable(env.display) || SessionPlatform::localSocket(env.display).empty());
    const bool wayland = isSet(env.waylandDisplay);
    if (platform == "xcb")
        return x11;
    if (platform.startsWith("wayland"))
        return wayland;
    // offscreen, vnc, eglfs...: a platform that needs neither.
    if (!platform.isEmpty())
        return true;
    return x11 || wayland;
}

bool displayUsable()
{
    DisplayEnvironment env;
    env.qpaPlatform = std::getenv("QT_QPA_PLATFORM");
    env.display = std::getenv("DISPLAY");
    env.waylandDisplay = std::getenv("WAYLAND_DISPLAY");
    return displayUsable(env, SessionPlatform::xServerReachable);
}

QString noDisplay()
{
    return QStringLiteral("no display to open a note on: neither DISPLAY nor WAYLAND_DISPLAY "
                          "names one that is there. --list, --export and --import work without "
                          "one; see --help.");
}

int run(const Request &request)
{
    switch (request.action) {
    case Action::Help:
        out(usage());
        return flushed(0);
    case Action::Version:
        out(version() + QLatin1Char('\n'));
        return flushed(0);
    case Action::Error:
        tell(request.error);
        std::fputs(qPrintable(usage()), stderr);
        return 2;
    case Action::List:
        return list(request.json);
    case Action::Export:
        return exportTo(request.folder);
    case Action::Import:
        return importFiles(request.files);
    case Action::Note:
    case Action::Text:
        break;
    }
    return 2;
}

} // namespace CommandLine
