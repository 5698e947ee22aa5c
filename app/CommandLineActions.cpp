// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineActions.h"

#include "app/CommandLineOutput.h"
#include "app/DamagedStore.h"
#include "app/NoteFiles.h"
#include "app/OpenNotes.h"
#include "savednotes/SavedNotesList.h"
#include "store/SqliteStateStore.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace CommandLine {

namespace {

namespace Output = CommandLineOutput;

// What was not done, and why: the store held by another program, or the store's own error.
QString busyOrError(const SqliteStateStore &store, const QString &what)
{
    return Output::notDone(what, store.storeBusy(), store.lastError());
}

// A damaged store gets what a note's start gives it: set aside, what can be read brought back
// into a new one, and the user told.
bool rescue(SqliteStateStore &store)
{
    const DamagedStoreRescue::Outcome r = DamagedStore::rescue(store);
    Output::tellRescue(r);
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
        Output::tell(busyOrError(store, QStringLiteral("Plinnet cannot open its notes store")));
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

// Every saved note, the store closed again; nothing (and the user told) when they could not be
// read.
std::optional<QList<SavedNotesList::SavedNote>> savedNotes()
{
    if (!storeExists())
        return QList<SavedNotesList::SavedNote>();
    SqliteStateStore store;
    if (!openStore(store))
        return std::nullopt;
    const auto notes = withRescue(store, [&] { return SavedNotesList::readNotes(store); });
    if (!notes)
        Output::tell(busyOrError(store, QStringLiteral("The saved notes could not be read")));
    store.close();
    return notes;
}

// Appends the notes, all or none, and returns the number the first one took; nothing (and the
// user told) when they were not appended.
std::optional<qint16> appendToList(const QList<Note> &notes, const QStringList &files)
{
    SqliteStateStore store;
    if (!openStore(store))
        return std::nullopt;
    qint16 first = 0;
    qint16 room = 0;
    const auto append = [&] {
        const SavedNotesList::SaveResult r
            = SavedNotesList::appendNotes(store, notes, &first, &room);
        return r == SavedNotesList::SaveResult::Failed ? std::optional<SavedNotesList::SaveResult>()
                                                       : std::optional(r);
    };
    const auto result = withRescue(store, append);
    if (!result)
        Output::tell(busyOrError(store, QStringLiteral("Nothing was imported")));
    store.close();
    if (!result)
        return std::nullopt;
    if (*result == SavedNotesList::SaveResult::ListFull) {
        Output::tell(Output::pastTheLastNumber(files.at(room), SavedNotesList::MaxNotes));
        Output::tell(Output::nothingImported());
        return std::nullopt;
    }
    return first;
}

int list(bool json)
{
    const auto notes = savedNotes();
    if (!notes)
        return 1;
    if (json) {
        QJsonArray array;
        for (const SavedNotesList::SavedNote &note : *notes)
            array.append(Output::listEntry(note.number, note.title, note.text));
        Output::out(Output::listJson(array));
    } else {
        for (const SavedNotesList::SavedNote &note : *notes)
            Output::out(Output::listLine(note.number, note.title, note.text));
    }
    return Output::flushed(0);
}

int exportTo(const QString &folder)
{
    const auto notes = savedNotes();
    if (!notes)
        return 1;
    const QString where = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The notes are as private outside the store as in it.
    if (!NoteFiles::makeFolder(where)) {
        Output::tell(Output::folderNotMade(where, errno));
        return 1;
    }
    const int dirFd
        = ::open(QFile::encodeName(where).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        Output::tell(Output::folderNotOpened(where, errno));
        return 1;
    }
    int status = 0;
    NoteFiles::Folder files(dirFd);
    for (const SavedNotesList::SavedNote &note : *notes) {
        const NoteFiles::Written w = files.write(NoteFiles::baseName(note.title), note.text);
        if (w.name.isEmpty()) {
            Output::tell(Output::noteNotWritten(note.number, note.title, w.error));
            status = 1;
        } else {
            Output::out(Output::written(where, w.name));
        }
    }
    // The new names, too, survive a power cut.
    ::fsync(dirFd);
    ::close(dirFd);
    if (notes->isEmpty())
        Output::tell(Output::nothingToExport());
    return Output::flushed(status);
}

int importFiles(const QStringList &files)
{
    QList<Note> notes;
    bool refused = false;
    for (const QString &file : files) {
        const NoteFiles::Contents c = NoteFiles::read(file);
        if (!c.refusal.isEmpty()) {
            Output::tell(Output::fileRefused(file, c.refusal));
            refused = true;
            continue;
        }
        notes.append({ NoteFiles::titleOf(QFileInfo(file).fileName()), c.text });
    }
    if (refused) {
        Output::tell(Output::nothingImported());
        return 1;
    }
    const std::optional<qint16> first = appendToList(notes, files);
    if (!first)
        return 1;
    Output::out(Output::imported(notes.size(), *first));
    return Output::flushed(0);
}

} // namespace

int run(const Request &request)
{
    switch (request.action) {
    case Action::Help:
        Output::out(usage());
        return Output::flushed(0);
    case Action::Version:
        Output::out(version() + QLatin1Char('\n'));
        return Output::flushed(0);
    case Action::Error:
        Output::tell(request.error);
        std::fputs(qPrintable(usage()), stderr);
        return BadArguments;
    case Action::List:
        return list(request.json);
    case Action::Export:
        return exportTo(request.folder);
    case Action::Import:
        return importFiles(request.files);
    case Action::ListOpen:
        return OpenNotes::list(request.json);
    case Action::ShowAll:
        return OpenNotes::ask(OpenNotes::Command::Show);
    case Action::HideAll:
        return OpenNotes::ask(OpenNotes::Command::Hide);
    case Action::CloseAll:
        return OpenNotes::ask(OpenNotes::Command::Close);
    case Action::Note:
    case Action::Text:
        break;
    }
    return BadArguments;
}

} // namespace CommandLine
