// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/SyncFolder.h"
#include "store/DamagedStoreRescue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// What the command line writes: the saved notes as --list shows them, on standard output, and
// the words for the user, one line each on standard error after the program's name. Nothing
// here reads the store; the actions hand over what is to be said.
namespace CommandLineOutput {

// A line of words on standard error.
void tell(const QString &words);
// Text on standard output, as UTF-8.
void out(const QString &text);
// Returns status once standard output has reached its reader, 1 (and says why) when it could
// not: a full disk or a closed pipe is a failure too.
int flushed(int status);

// A saved note as a line of --list: number, title and first line of the text, split by tabs.
// Neither the title nor the line brings a tab or a control character that a terminal would act
// on.
QString listLine(int number, const QString &title, const QString &text);
// A saved note as an element of the --list --json array, with its text whole.
QJsonObject listEntry(int number, const QString &title, const QString &text);
// The --list --json array as it is written.
QString listJson(const QJsonArray &entries);

// The open notes' words (--list-open, --show-all, --hide-all, --close-all). An open note as a
// line of --list-open: process id, hidden or shown, title, split by tabs.
QString openNoteLine(qint64 pid, const QString &title, bool hidden);
// An open note as an element of the --list-open --json array.
QJsonObject openNoteEntry(qint64 pid, const QString &title, bool hidden);
QString noSessionBus(const QString &why);
QString noNoteOpen();
// A note that did not answer --list-open.
QString noteNotAsked(qint64 pid, const QString &why);
// A note that did not do what it was asked: notDone is "shown", "hidden" or "closed"; why may
// run over several lines, as the note's message box says it.
QString noteNotDone(qint64 pid, const QString &title, const QString &notDone, const QString &why);
// The line on standard output: "Hid 20 open notes.", or "Hid 19 of 20 open notes."
QString notesDone(const QString &didIt, int done, int total);

// What was not done (notDone) and why: the store held by another program (busy), or the
// store's own error.
QString notDone(const QString &notDone, bool busy, const QString &storeError);
// Tells what the rescue of a damaged store did: where the damaged copy is kept and how many
// saved notes came back, or why the store could not be set right.
void tellRescue(const DamagedStoreRescue::Outcome &rescue);

// --export's words; error is the errno of the call that failed.
QString folderNotMade(const QString &folder, int error);
QString folderNotOpened(const QString &folder, int error);
QString noteNotWritten(int number, const QString &title, const QString &why);
// The line on standard output for a file written.
QString written(const QString &folder, const QString &fileName);
QString nothingToExport();
// The line for count notes that DIR held already, unchanged, and were not written again.
QString unchanged(qsizetype count, const QString &folder);
QString timesNotSet(const QString &folder, int error);

// --import's words.
QString fileRefused(const QString &file, const QString &refusal);
QString nothingImported();
QString pastTheLastNumber(const QString &file, int maxNotes);
// The line on standard output once count files became saved notes first, first + 1...
QString imported(qsizetype count, int first);
QString folderNotRead(const QString &folder, const QString &why);
QString noNoteFiles(const QString &folder);
QString leftOut(const QString &file, const QString &why);
QString titleCut(const QString &file, int width);
// The line on standard output for count files whose notes are listed already.
QString skipped(qsizetype count);

// --restore-deleted's words.
QString nothingToRestore();
QString nothingRestored();
QString restoreWouldOverfill(int count, int maxNotes);
// The line on standard output once count deleted notes came back as first, first + 1...
QString restored(int count, int first);

// --open's words for a number the list does not hold.
QString noSavedNote(int number);

// The sync folder's words: --sync-folder, --sync-status, and the step after --import and
// --restore-deleted.
QString syncFolderSet(const QString &folder);
QString syncFolderOff();
QString syncFolderOffAlready();
// Tells what a sync step did: a line on standard output for what changed, and one on standard
// error for each note kept twice, file left alone, the wait or the failure.
void tellSyncStep(const SyncFolder::Outcome &step);
// --sync-status's lines, on standard output.
QString syncStatus(const SyncFolder::Status &status);

} // namespace CommandLineOutput
