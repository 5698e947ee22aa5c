// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineActions.h"

#include "app/CommandLineOutput.h"
#include "app/DamagedStore.h"
#include "app/OpenNotes.h"
#include "savednotes/NoteFiles.h"
#include "savednotes/NoteRecord.h"
#include "savednotes/SavedNotesList.h"
#include "savednotes/SyncFolder.h"
#include "store/SqliteStateStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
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

// One sync step on the open store, the store rescued once when it is found damaged meanwhile.
SyncFolder::Outcome syncStep(SqliteStateStore &store)
{
    SyncFolder::Outcome step = SyncFolder::run(store);
    if (!step.done && store.isDamaged() && rescue(store))
        step = SyncFolder::run(store);
    return step;
}

// After the list changed: one sync step, when a sync folder is set, and what it did told. The
// change itself is done either way.
void syncAfterChange()
{
    SqliteStateStore store;
    if (!openStore(store))
        return;
    if (!SyncFolder::folder(store).isEmpty())
        Output::tellSyncStep(syncStep(store));
    store.close();
}

// What an import appended: the number the first note took, and which notes (their positions)
// were left out as saved already.
struct Appended
{
    qint16 first = 0;
    QList<qsizetype> skipped; // in order

    bool wasSkipped(qsizetype i) const
    {
        return std::binary_search(skipped.cbegin(), skipped.cend(), i);
    }
};

// The position in notes of the first one past the room left, counting only those not skipped.
qsizetype firstPast(qsizetype count, const Appended &appended, qint16 room)
{
    qsizetype fitted = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (appended.wasSkipped(i))
            continue;
        if (fitted++ == room)
            return i;
    }
    return count - 1;
}

// Runs unit, a change of the list that gives a SaveResult, on the store (rescued once if it is
// found damaged); nothing, and the user told with notDone, when it failed.
template <typename Unit>
std::optional<SavedNotesList::SaveResult> changeList(Unit unit, const QString &notDone)
{
    SqliteStateStore store;
    if (!openStore(store))
        return std::nullopt;
    const auto attempt = [&] {
        const SavedNotesList::SaveResult r = unit(store);
        return r == SavedNotesList::SaveResult::Failed ? std::optional<SavedNotesList::SaveResult>()
                                                       : std::optional(r);
    };
    const auto result = withRescue(store, attempt);
    if (!result)
        Output::tell(busyOrError(store, notDone));
    store.close();
    return result;
}

// Appends the notes not saved already, all or none; nothing (and the user told) when they were
// not appended.
std::optional<Appended> appendToList(const QList<Note> &notes, const QStringList &files)
{
    Appended appended;
    qint16 room = 0;
    const auto result = changeList(
        [&](SqliteStateStore &store) {
            return SavedNotesList::appendNewNotes(
                store, notes, &appended.skipped, &appended.first, &room);
        },
        QStringLiteral("Nothing was imported"));
    if (!result)
        return std::nullopt;
    if (*result == SavedNotesList::SaveResult::ListFull) {
        const QString past = files.at(firstPast(notes.size(), appended, room));
        Output::tell(Output::pastTheLastNumber(past, SavedNotesList::MaxNotes));
        Output::tell(Output::nothingImported());
        return std::nullopt;
    }
    return appended;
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
    QStringList names; // each note's file, in the list's order
    qsizetype unchanged = 0;
    for (const SavedNotesList::SavedNote &note : *notes) {
        const NoteFiles::Written w = files.writeOnce(NoteFiles::baseName(note.title), note.text);
        names << w.name;
        if (w.name.isEmpty()) {
            Output::tell(Output::noteNotWritten(note.number, note.title, w.error));
            status = 1;
        } else if (w.unchanged) {
            ++unchanged;
        } else {
            Output::out(Output::written(where, w.name));
        }
    }
    // The folder sorted by time is the list, for an import and for the user alike.
    if (!files.stampInOrder(names)) {
        Output::tell(Output::timesNotSet(where, errno));
        status = 1;
    }
    // The new names, too, survive a power cut.
    ::fsync(dirFd);
    ::close(dirFd);
    if (notes->isEmpty())
        Output::tell(Output::nothingToExport());
    if (unchanged > 0)
        Output::tell(Output::unchanged(unchanged, where));
    return Output::flushed(status);
}

// The files that the arguments name, a folder's own .txt files in their order in its place:
// each as named (for its title and the user's lines) and as it is read. False when a folder
// could not be read.
bool filesToImport(const QStringList &arguments, QStringList *named, QStringList *readFrom)
{
    bool all = true;
    for (const QString &argument : arguments) {
        if (!QFileInfo(argument).isDir()) {
            *named << argument;
            *readFrom << argument;
            continue;
        }
        const NoteFiles::FolderFiles found = NoteFiles::filesIn(argument);
        if (!found.error.isEmpty()) {
            Output::tell(Output::folderNotRead(argument, found.error));
            all = false;
            continue;
        }
        for (const auto &[path, why] : found.leftOut)
            Output::tell(Output::leftOut(path, why));
        if (found.files.isEmpty())
            Output::tell(Output::noNoteFiles(argument));
        for (const NoteFiles::FolderFile &file : found.files) {
            *named << file.path;
            *readFrom << file.readFrom;
        }
    }
    return all;
}

int importFiles(const QStringList &arguments)
{
    QStringList files;
    QStringList readFrom;
    bool refused = !filesToImport(arguments, &files, &readFrom);
    QList<Note> notes;
    QList<bool> cut;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const NoteFiles::Contents c = NoteFiles::read(readFrom.at(i));
        if (!c.refusal.isEmpty()) {
            Output::tell(Output::fileRefused(files.at(i), c.refusal));
            refused = true;
            continue;
        }
        bool titleCut = false;
        notes.append(
            { NoteFiles::noteTitle(QFileInfo(files.at(i)).fileName(), &titleCut), c.text });
        cut << titleCut;
    }
    if (refused) {
        Output::tell(Output::nothingImported());
        return 1;
    }
    if (notes.isEmpty())
        return Output::flushed(0); // folders without note files, each said
    const std::optional<Appended> appended = appendToList(notes, files);
    if (!appended)
        return 1;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (cut.at(i) && !appended->wasSkipped(i))
            Output::tell(Output::titleCut(files.at(i), NoteRecord::TitleWidth));
    }
    if (!appended->skipped.isEmpty())
        Output::out(Output::skipped(appended->skipped.size()));
    const qsizetype added = notes.size() - appended->skipped.size();
    if (added > 0)
        Output::out(Output::imported(added, appended->first));
    if (added > 0)
        syncAfterChange();
    return Output::flushed(0);
}

int restoreDeleted()
{
    if (!storeExists()) {
        Output::tell(Output::nothingToRestore());
        return 1;
    }
    SavedNotesList::Restored restored;
    const auto result = changeList(
        [&](SqliteStateStore &store) {
            return SavedNotesList::restoreLastDeleted(store, &restored);
        },
        QStringLiteral("Nothing was restored"));
    if (!result)
        return 1;
    switch (*result) {
    case SavedNotesList::SaveResult::ListFull:
        Output::tell(Output::restoreWouldOverfill(restored.notes, SavedNotesList::MaxNotes));
        Output::tell(Output::nothingRestored());
        return 1;
    case SavedNotesList::SaveResult::NothingToSave:
        Output::tell(Output::nothingToRestore());
        return 1;
    case SavedNotesList::SaveResult::Saved:
    case SavedNotesList::SaveResult::Failed:
        break;
    }
    Output::out(Output::restored(restored.notes, restored.first));
    syncAfterChange();
    return Output::flushed(0);
}

// Whether the list holds saved note number; nothing (and the user told) when it could not be
// read.
std::optional<bool> listed(SqliteStateStore &store, int number)
{
    const auto inList = withRescue(store, [&]() -> std::optional<bool> {
        qint16 count = 0;
        if (!store.runReadUnit([&] {
                count = SavedNotesList::listedCount(store);
                return true;
            }))
            return std::nullopt;
        return number >= 1 && number <= count;
    });
    if (!inList)
        Output::tell(busyOrError(store, QStringLiteral("The saved notes could not be read")));
    return inList;
}

int setSyncFolder(const QString &folder)
{
    if (folder.isEmpty() && !storeExists()) {
        Output::out(Output::syncFolderOffAlready());
        return Output::flushed(0);
    }
    const QString where
        = folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    // The notes are as private in the sync folder as in the store.
    if (!where.isEmpty() && !NoteFiles::makeFolder(where)) {
        Output::tell(Output::folderNotMade(where, errno));
        return 1;
    }
    SqliteStateStore store;
    if (!openStore(store))
        return 1;
    const bool set = withRescue(store, [&] { return SyncFolder::setFolder(store, where); });
    if (!set) {
        Output::tell(busyOrError(store, QStringLiteral("The sync folder was not set")));
        return 1;
    }
    if (where.isEmpty()) {
        Output::out(Output::syncFolderOff());
        return Output::flushed(0);
    }
    Output::out(Output::syncFolderSet(where));
    const SyncFolder::Outcome step = syncStep(store);
    store.close();
    Output::tellSyncStep(step);
    return Output::flushed(step.done && !step.waiting && step.error.isEmpty() ? 0 : 1);
}

int syncStatus()
{
    if (!storeExists()) {
        Output::out(Output::syncFolderOffAlready());
        return Output::flushed(0);
    }
    SqliteStateStore store;
    if (!openStore(store))
        return 1;
    const SyncFolder::Status status = SyncFolder::status(store);
    store.close();
    Output::out(Output::syncStatus(status));
    return Output::flushed(0);
}

} // namespace

bool handOverSaved(int number)
{
    if (!storeExists()) {
        Output::tell(Output::noSavedNote(number));
        return false;
    }
    SqliteStateStore store;
    if (!openStore(store))
        return false;
    const std::optional<bool> inList = listed(store, number);
    bool handed = false;
    if (inList && !*inList)
        Output::tell(Output::noSavedNote(number));
    else if (inList) {
        handed = SavedNotesList::handOver(store, qint16(number));
        if (!handed)
            Output::tell(busyOrError(store, QStringLiteral("The saved note was not opened")));
    }
    store.close();
    return handed;
}

void withdrawHandOver()
{
    SqliteStateStore store;
    if (!openStore(store))
        return;
    SavedNotesList::handOver(store, 0);
    store.close();
}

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
    case Action::RestoreDeleted:
        return restoreDeleted();
    case Action::ListOpen:
        return OpenNotes::list(request.json);
    case Action::ShowAll:
        return OpenNotes::ask(OpenNotes::Command::Show);
    case Action::HideAll:
        return OpenNotes::ask(OpenNotes::Command::Hide);
    case Action::CloseAll:
        return OpenNotes::ask(OpenNotes::Command::Close);
    case Action::SyncFolder:
        return setSyncFolder(request.syncFolder);
    case Action::SyncStatus:
        return syncStatus();
    case Action::Note:
    case Action::Text:
    case Action::Open:
        break;
    }
    return BadArguments;
}

} // namespace CommandLine
