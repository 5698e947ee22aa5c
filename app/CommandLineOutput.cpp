// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandLineOutput.h"

#include "app/Terminal.h"
#include "services/ProgramName.h"

#include <QJsonDocument>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace CommandLineOutput {

namespace {

// Turns an errno value into the system's own words. strerror gives bytes in the locale's encoding,
// hence fromLocal8Bit, which also copies them, so a later strerror call cannot change the result.
QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A title or line as one field of a line of text: no tab, no control character that a
// terminal would act on.
QString field(const QString &text)
{
    // Works on a copy, so the caller's title or text keeps its tabs and controls. Each character
    // is replaced one for one and the length stays the same: "a, tab, b, newline, c" becomes "a
    // b", U+FFFD, "c". The tab has to be tested first, because it is a control character too and
    // would otherwise become U+FFFD.
    QString shown = text;
    for (QChar &c : shown) {
        if (c == QLatin1Char('\t'))
            c = QLatin1Char(' ');
        else if (c.category() == QChar::Other_Control)
            c = QChar::ReplacementCharacter;
    }
    return shown;
}

// Cuts at the first line break of any kind, or returns the whole text when there is none. A text
// that starts with a break gives an empty line.
QString firstLine(const QString &text)
{
    // U+2028 and U+2029 are separators, not control characters, so field() would let them through;
    // they have to be cut here.
    static const QString breaks = QStringLiteral("\n\r\v\f\u0085\u2028\u2029");
    qsizetype end = 0;
    // The bound is tested before at(end), which must not be asked for a position past the end.
    while (end < text.size() && !breaks.contains(text.at(end)))
        ++end;
    return text.left(end);
}

// The numbers that count notes took from first on: "saved note 5", "saved notes 5 to 7".
QString savedNotes(int first, qsizetype count)
{
    // The count must be at least 1, and the notes must have consecutive numbers. The last number
    // is included, hence the minus one: first 5 and count 3 give 5 + 3 - 1 = 7.
    if (count == 1)
        return QStringLiteral("saved note %1").arg(first);
    return QStringLiteral("saved notes %1 to %2").arg(first).arg(first + int(count) - 1);
}

} // namespace

void tell(const QString &words)
{
    tellAtTerminal(ProgramName::Executable, words);
}

void out(const QString &text)
{
    // The bytes stay in a local so that constData() is valid during the write. The size is passed
    // along, so a null character in a note does not end the output early. No newline is added: the
    // text brings its own. A failed write is not reported here but shows up in flushed().
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
}

// Call it after the last out(), as output may sit in the buffer until then. A failure replaces
// whatever status was passed in with 1.
int flushed(int status)
{
    // Both tests are needed: the flush can succeed although an earlier fwrite failed, but that
    // failure leaves the stream's error flag set.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        tell(QStringLiteral("the output could not be written: %1").arg(errorText(errno)));
        return 1;
    }
    return status;
}

QString listLine(int number, const QString &title, const QString &text)
{
    // firstLine() has to run before field(), which would turn the line breaks it looks for into
    // U+FFFD. Title and line go into one arg() call, so a title that contains "%3" is printed as
    // it is and not filled in with the text.
    return QStringLiteral("%1\t%2\t%3\n").arg(number).arg(field(title), field(firstLine(text)));
}

QJsonObject listEntry(int number, const QString &title, const QString &text)
{
    // Title and text go in raw, without field(): the JSON writer escapes control characters
    // itself, and a reader gets the note back exactly.
    return QJsonObject { { QStringLiteral("number"), number }, { QStringLiteral("title"), title },
        { QStringLiteral("text"), text } };
}

QString listJson(const QJsonArray &entries)
{
    // The indented form ends with a newline already, so nothing has to be added before it is
    // written.
    return QString::fromUtf8(QJsonDocument(entries).toJson(QJsonDocument::Indented));
}

QString openNoteLine(qint64 pid, const QString &title, bool hidden)
{
    return QStringLiteral("%1\t%2\t%3\n")
        .arg(pid)
        .arg(hidden ? QStringLiteral("hidden") : QStringLiteral("shown"), field(title));
}

QJsonObject openNoteEntry(qint64 pid, const QString &title, bool hidden)
{
    // Here hidden is a true or false value, not the word that openNoteLine() prints.
    return QJsonObject { { QStringLiteral("pid"), pid }, { QStringLiteral("title"), title },
        { QStringLiteral("hidden"), hidden } };
}

QString noSessionBus(const QString &why)
{
    return QStringLiteral("the session bus cannot be reached (%1), so no open note can be found")
        .arg(why);
}

QString noNoteOpen()
{
    return QStringLiteral("No note is open.");
}

QString noteNotAsked(qint64 pid, const QString &why)
{
    // simplified() comes first and folds line breaks and runs of spaces into single spaces. With
    // field() alone, each line break in why would show as U+FFFD.
    return QStringLiteral("note %1 was not listed: %2").arg(pid).arg(field(why.simplified()));
}

QString noteNotDone(qint64 pid, const QString &title, const QString &notDone, const QString &why)
{
    // Without a title the note is named by its process id alone, so no empty brackets appear:
    // "note 812", but "note 812 (Milk)" with one.
    const QString note = title.isEmpty()
        ? QStringLiteral("note %1").arg(pid)
        : QStringLiteral("note %1 (%2)").arg(pid).arg(field(title));
    return QStringLiteral("%1 was not %2: %3").arg(note, notDone, field(why.simplified()));
}

QString notesDone(const QString &didIt, int done, int total)
{
    // The noun follows total, not done: 1 of 3 reads "1 of 3 open notes".
    const QString notes = total == 1 ? QStringLiteral("open note") : QStringLiteral("open notes");
    if (done == total)
        return QStringLiteral("%1 %2 %3.\n").arg(didIt).arg(total).arg(notes);
    return QStringLiteral("%1 %2 of %3 %4.\n").arg(didIt).arg(done).arg(total).arg(notes);
}

QString notDone(const QString &notDone, bool busy, const QString &storeError)
{
    // Busy wins over the store's error, which is not used in that case.
    if (busy)
        return QStringLiteral("The notes store is busy: another program holds it. %1. Try again "
                              "in a moment.")
            .arg(notDone);
    return QStringLiteral("%1: %2").arg(notDone, storeError);
}

void tellRescue(const DamagedStoreRescue::Outcome &rescue)
{
    // The two tests are independent: a store that was rescued but is not open gets both lines, and
    // one that is open without a rescue gets none.
    if (rescue.rescued) {
        tell(QStringLiteral("The notes store was damaged. It is kept, unchanged, as %1; %2 saved "
                            "notes came back into a new store.")
                 .arg(rescue.damagedCopy, QString::number(rescue.notes)));
    }
    if (!rescue.open)
        tell(QStringLiteral("The notes store is damaged and could not be set right: %1")
                 .arg(rescue.message));
}

QString folderNotMade(const QString &folder, int error)
{
    // The error comes in as a parameter because errno itself may be overwritten by any call made
    // between the failure and this line.
    return QStringLiteral("the folder %1 could not be made: %2").arg(folder, errorText(error));
}

QString folderNotOpened(const QString &folder, int error)
{
    return QStringLiteral("the folder %1 cannot be opened: %2").arg(folder, errorText(error));
}

QString noteNotWritten(int number, const QString &title, const QString &why)
{
    return QStringLiteral("saved note %1 (%2) was not written: %3")
        .arg(number)
        .arg(field(title), why);
}

QString written(const QString &folder, const QString &fileName)
{
    // Ends in a newline because it goes to out(), unlike the sentences meant for tell().
    return folder + QLatin1Char('/') + fileName + QLatin1Char('\n');
}

QString nothingToExport()
{
    return QStringLiteral("there are no saved notes to export");
}

QString unchanged(qsizetype count, const QString &folder)
{
    // The two sentences number their places differently: %1 is the folder here, but the count in
    // the plural one below, where the folder is %2.
    if (count == 1)
        return QStringLiteral("1 note was in %1 already, unchanged: it was not written again.")
            .arg(folder);
    return QStringLiteral("%1 notes were in %2 already, unchanged: they were not written again.")
        .arg(count)
        .arg(folder);
}

QString timesNotSet(const QString &folder, int error)
{
    return QStringLiteral("the files in %1 could not all be given times in the list's order: %2")
        .arg(folder, errorText(error));
}

QString fileRefused(const QString &file, const QString &refusal)
{
    return QStringLiteral("%1: not imported: %2").arg(file, refusal);
}

QString nothingImported()
{
    return QStringLiteral("Nothing was imported.");
}

QString pastTheLastNumber(const QString &file, int maxNotes)
{
    // The number is made a string so that both values fit in one arg() call; a file name
    // containing "%2" then stays as it is.
    return QStringLiteral("%1: not imported: it would take the saved notes past %2")
        .arg(file, QString::number(maxNotes));
}

QString imported(qsizetype count, int first)
{
    if (count == 1)
        return QStringLiteral("Imported 1 file as %1.\n").arg(savedNotes(first, 1));
    // Count 3 with first 5 gives "Imported 3 files as saved notes 5 to 7."
    return QStringLiteral("Imported %1 files as %2.\n").arg(count).arg(savedNotes(first, count));
}

QString folderNotRead(const QString &folder, const QString &why)
{
    return QStringLiteral("%1: not imported: the folder cannot be read: %2").arg(folder, why);
}

QString noNoteFiles(const QString &folder)
{
    return QStringLiteral("%1: there are no .txt files in this folder").arg(folder);
}

QString leftOut(const QString &file, const QString &why)
{
    return QStringLiteral("%1: left out: %2").arg(file, why);
}

QString titleCut(const QString &file, int width)
{
    return QStringLiteral("%1: title cut to %2 characters").arg(file, QString::number(width));
}

QString skipped(qsizetype count)
{
    if (count == 1)
        return QStringLiteral("Skipped 1 file: its note is saved already.\n");
    return QStringLiteral("Skipped %1 files: their notes are saved already.\n").arg(count);
}

QString nothingToRestore()
{
    return QStringLiteral("there are no deleted notes to restore: the last Delete All's are back "
                          "already, or it deleted none");
}

QString nothingRestored()
{
    return QStringLiteral("Nothing was restored.");
}

QString restoreWouldOverfill(int count, int maxNotes)
{
    return QStringLiteral("the %1 deleted notes were not restored: they would take the saved "
                          "notes past %2")
        .arg(count)
        .arg(maxNotes);
}

QString restored(int count, int first)
{
    if (count == 1)
        return QStringLiteral("Restored 1 deleted note as %1.\n").arg(savedNotes(first, 1));
    return QStringLiteral("Restored %1 deleted notes as %2.\n")
        .arg(count)
        .arg(savedNotes(first, count));
}

QString noSavedNote(int number)
{
    return QStringLiteral("There is no saved note %1; --list shows them.").arg(number);
}

QString syncFolderSet(const QString &folder)
{
    return QStringLiteral("Sync folder set: %1\n").arg(folder);
}

QString syncFolderOff()
{
    return QStringLiteral("Sync folder turned off; the folder and its files are left as they "
                          "are.\n");
}

QString syncFolderOffAlready()
{
    // Also the whole answer of syncStatus() when no folder is set, so it has to read well in both
    // places.
    return QStringLiteral("No sync folder is set; plinnet --sync-folder DIR sets one.\n");
}

namespace {

QString counted(int count, const char *one, const char *many)
{
    // The singular is used as it stands, so it must hold no placeholder, while the plural needs %1
    // for the count. Zero would take the plural; the callers below test for more than zero first.
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

} // namespace

void tellSyncStep(const SyncFolder::Outcome &step)
{
    // Refused files are told before any of the returns below, so they are named even when the step
    // failed or waits.
    for (const QString &file : step.refused)
        tell(QStringLiteral("sync folder: left alone: %1").arg(file));
    // A failed or waiting step ends here with its reason, and no counts are printed for it.
    if (!step.done) {
        tell(QStringLiteral("The sync folder was not brought up to date: %1").arg(step.error));
        return;
    }
    if (step.waiting) {
        tell(QStringLiteral("The sync folder waits, nothing was changed: %1").arg(step.why));
        return;
    }
    // An error in a step that is done does not return: the changes that were made are still
    // reported after it.
    if (!step.error.isEmpty())
        tell(QStringLiteral("sync folder: %1").arg(step.error));
    // Only counts above zero become parts, joined by commas: added 2 and written 1 give "Sync
    // folder: 2 notes came in, 1 file written."
    QStringList parts;
    if (step.added > 0)
        parts << counted(step.added, "1 note came in", "%1 notes came in");
    if (step.changed > 0)
        parts << counted(step.changed, "1 note changed", "%1 notes changed");
    if (step.removed > 0)
        parts << counted(step.removed, "1 note left the list (--restore-deleted brings it back)",
            "%1 notes left the list (--restore-deleted brings them back)");
    if (step.written > 0)
        parts << counted(step.written, "1 file written", "%1 files written");
    if (step.deleted > 0)
        parts << counted(step.deleted, "1 file removed", "%1 files removed");
    if (parts.isEmpty())
        out(QStringLiteral("Sync folder: the folder and the saved notes are the same.\n"));
    else
        out(QStringLiteral("Sync folder: %1.\n").arg(parts.join(QStringLiteral(", "))));
    if (step.conflicts > 0)
        tell(counted(step.conflicts,
            "sync folder: 1 note was changed on both sides and is kept twice",
            "sync folder: %1 notes were changed on both sides and are kept twice"));
}

QString syncStatus(const SyncFolder::Status &status)
{
    if (status.folder.isEmpty())
        return syncFolderOffAlready();
    QString text = QStringLiteral("Sync folder: %1\n").arg(status.folder);
    text += QStringLiteral("Note files in it: %1\n").arg(status.files);
    // The last change is two fields split by a tab. An empty string splits into one empty field,
    // so it falls to "none yet", as does anything else without exactly two fields.
    const QStringList last = status.lastChange.split(QLatin1Char('\t'));
    if (last.size() == 2)
        text += QStringLiteral("Last change: %1, %2\n").arg(last.at(0), last.at(1));
    else
        text += QStringLiteral("Last change: none yet\n");
    // File names go through field() so that a line break in one cannot split its line of the
    // report.
    for (const QString &file : status.conflicts)
        text += QStringLiteral("Kept twice (changed on both sides): %1\n").arg(field(file));
    for (const QString &file : status.refused)
        text += QStringLiteral("Left alone: %1\n").arg(field(file));
    if (status.waiting)
        text += QStringLiteral("Waiting: %1\n").arg(status.why);
    return text;
}

} // namespace CommandLineOutput
