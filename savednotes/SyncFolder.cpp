// SPDX-License-Identifier: GPL-3.0-or-later
#include "SyncFolder.h"

#include "NoteFiles.h"
#include "NoteRecord.h"
#include "SavedNotesList.h"
#include "SettingsKeys.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SyncFolder {

namespace K = SettingsKeys;

namespace {

// How many of the notes kept twice --sync-status names, the newest.
constexpr qsizetype ConflictsKept = 20;

// plan() looks for this anywhere in the name of a new file, and counts the file as a note kept
// twice only when no listed note equals it.
const QString ConflictMark = QStringLiteral(".sync-conflict-");

qint64 nanoseconds(const struct timespec &t)
{
    // The cast comes before the multiplication, so the product is 64 bits wide whatever the width
    // of time_t: 2 s and 5 ns give 2000000005.
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

QString fileNameOf(const QString &path)
{
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

QString inFolder(const QString &folder, const QString &name)
{
    return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

// The sync tools' own files, half written or hidden: never notes.
bool ignored(const QString &name)
{
    return name.startsWith(QLatin1Char('.')) || name.startsWith(QLatin1Char('~'));
}

// The listed notes not yet paired with a file, by their hash; each is paired once.
class Unpaired
{
public:
    explicit Unpaired(const QList<ListedNote> &notes)
    {
        // Positions are added in rising order, so of several equal notes take() hands out the one
        // nearest the top of the list first.
        for (qsizetype i = 0; i < notes.size(); ++i)
            m_byHash[noteHash(notes.at(i).note)].append(i);
    }
    // The listed note of that hash, taken; -1 when there is none left.
    qsizetype take(const QByteArray &hash)
    {
        auto found = m_byHash.find(hash);
        // A hash whose notes are all taken stays in the map with an empty list, hence the second
        // test.
        if (found == m_byHash.end() || found->isEmpty())
            return -1;
        const qsizetype i = found->takeFirst();
        m_paired.insert(i);
        return i;
    }
    bool paired(qsizetype i) const { return m_paired.contains(i); }

private:
    // The values are positions in the list given to the constructor, from 0, not the notes' own
    // numbers, which start at 1.
    QHash<QByteArray, QList<qsizetype>> m_byHash;
    QSet<qsizetype> m_paired;
};

// The note's hash is passed in because a file the scan did not read has no text to work it out
// from.
SeenFile seenAs(const ScannedFile &file, const QByteArray &noteHash)
{
    return { file.name, file.size, file.modified, file.inode, file.changed, file.hash, noteHash };
}

// The file is as the bookkeeping has it. Size and time alone are not enough: the program stamps
// its files at whole seconds, and a sync tool copies the other side's time with its text, so a
// file replaced by one of the same size in the same second keeps both.
bool asSeen(const SeenFile &was, qint64 size, qint64 modified, qint64 inode, qint64 changed)
{
    return was.size == size && was.modified == modified && was.inode == inode
        && was.changed == changed;
}

// Compares the same four values as asSeen(), but between a fresh stat and the scan, to tell
// whether the file changed after it was scanned.
bool asScanned(const ScannedFile &file, const struct stat &info)
{
    return info.st_size == file.size && nanoseconds(info.st_mtim) == file.modified
        && qint64(info.st_ino) == file.inode && nanoseconds(info.st_ctim) == file.changed;
}

// Valid only for a file whose bytes were read, since the text is empty otherwise. plan() calls it
// for files that are new or whose hash differs from the bookkeeping, and recheck() marks as moved
// an unread file that no longer matches its entry.
Note noteOf(const ScannedFile &file)
{
    return { NoteFiles::noteTitle(file.name), file.text };
}

} // namespace

QString folder(ValueStore &store)
{
    return K::read(store, K::SyncFolder).toString();
}

bool setFolder(SyncSeenStore &store, const QString &folder)
{
    // The bookkeeping must go in the same unit as the new path: entries of the old folder would
    // make plan() take their files as removed from the new one, and so take notes out of the list.
    return store.runUnit([&] {
        return store.clearSeenFiles() && K::write(store, K::SyncFolder, folder)
            && K::write(store, K::SyncLastChange, QString())
            && K::write(store, K::SyncConflicts, QString());
    });
}

QByteArray fileHash(const QByteArray &bytes)
{
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QByteArray noteHash(const Note &note)
{
    // Equal notes have equal hashes, so a hash does not single out one list entry; Unpaired deals
    // with such duplicates.
    return fileHash(SavedNotesList::savedForm(note).toUtf8());
}

Seen seen(SyncSeenStore &store)
{
    Seen files;
    store.runReadUnit([&] {
        files = store.seenFiles();
        return true;
    });
    return files;
}

Scan scan(const QString &folder, const Seen &seen)
{
    Scan out;
    struct stat info;
    // Checked before the listing so that a folder that is not there gets its own message. An error
    // ends the scan with no files, and plan() must see that error before it could read the missing
    // files as removals.
    if (::stat(QFile::encodeName(folder).constData(), &info) != 0) {
        out.error = errno == ENOENT
            ? QStringLiteral("the folder is not there (is its disk mounted?)")
            : QStringLiteral("the folder cannot be read: %1")
                  .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return out;
    }
    const NoteFiles::FolderFiles found = NoteFiles::filesIn(folder);
    if (!found.error.isEmpty()) {
        out.error = QStringLiteral("the folder cannot be read: %1").arg(found.error);
        return out;
    }
    for (const auto &[path, why] : found.leftOut)
        out.leftOut << QStringLiteral("%1: %2").arg(fileNameOf(path), why);
    // Indexed by name, so that the test of each file against the bookkeeping needs no search
    // through the list.
    QHash<QString, SeenFile> known;
    for (const SeenFile &file : seen)
        known.insert(file.name, file);
    for (const NoteFiles::FolderFile &f : found.files) {
        ScannedFile file;
        file.name = fileNameOf(f.path);
        file.path = f.readFrom;
        if (ignored(file.name))
            continue;
        // The listing's stat is the only one a file seen as it is takes.
        file.size = f.size;
        file.modified = f.modified;
        file.inode = f.inode;
        file.changed = f.changed;
        const auto was = known.constFind(file.name);
        if (was != known.cend()
            && asSeen(*was, file.size, file.modified, file.inode, file.changed)) {
            // The text stays empty here and read stays false. recheck() relies on that flag to
            // compare the file with the bookkeeping once more inside the unit.
            file.hash = was->hash; // as seen: one stat is all it takes
            out.files.append(file);
            continue;
        }
        const NoteFiles::Bytes bytes = NoteFiles::readBytes(file.path);
        file.read = true;
        if (!bytes.refusal.isEmpty()) {
            file.refusal = bytes.refusal;
        } else {
            // The values that came with the bytes replace the listing's, so that size, times and
            // inode belong to the content hashed below even when the file changed after it was
            // listed.
            file.size = bytes.size;
            file.modified = bytes.modified;
            file.inode = bytes.inode;
            file.changed = bytes.changed;
            // The hash covers the raw bytes, not the decoded text, and is set even when decoding
            // refuses the file.
            file.hash = fileHash(bytes.bytes);
            const NoteFiles::Contents c = NoteFiles::decode(bytes.bytes);
            file.text = c.text;
            file.refusal = c.refusal;
            if (file.refusal.isEmpty() && file.text.isEmpty())
                file.refusal = QStringLiteral("it is empty");
        }
        out.files.append(file);
    }
    return out;
}

// Pairs in three passes whose order matters: files already seen claim their notes by the recorded
// hash, new files claim equal notes among those left, and notes still unpaired get a file written.
// It changes nothing itself; apply() carries the plan out.
Plan plan(const QList<ListedNote> &notes, const Scan &scan, const Seen &seen)
{
    Plan p;
    if (!scan.error.isEmpty()) {
        p.waiting = true;
        p.why = scan.error;
        // The old bookkeeping is handed back whole, so waiting forgets no file.
        p.seen = seen;
        return p;
    }
    QHash<QString, qsizetype> byName;
    for (qsizetype i = 0; i < scan.files.size(); ++i)
        byName.insert(scan.files.at(i).name, i);
    // One known file still present is enough to go on: of three seen files with one left, the
    // other two count as removed. If the only seen file is gone, the step waits. none_of is true
    // for an empty list, so the test below also asks that something was seen; a new folder thus
    // does not wait.
    const bool noneThere = std::none_of(seen.cbegin(), seen.cend(),
        [&](const SeenFile &file) { return byName.contains(file.name); });
    if (!seen.isEmpty() && noneThere) {
        p.waiting = true;
        p.why = QStringLiteral("the folder holds none of the notes' files it held (is the sync"
                               " tool running, its disk mounted?)");
        p.seen = seen;
        return p;
    }
    for (const ScannedFile &file : scan.files) {
        // A moved file is not reported, as its refusal may no longer hold.
        if (!file.moved && !file.refusal.isEmpty())
            p.refused << QStringLiteral("%1: %2").arg(file.name, file.refusal);
    }

    Unpaired unpaired(notes);
    QSet<QString> seenNames;
    for (const SeenFile &was : seen) {
        seenNames.insert(was.name);
        const auto at = byName.constFind(was.name);
        if (at == byName.cend()) {
            // Removed there: its note leaves the list here, kept where --restore-deleted finds it.
            const qsizetype i = unpaired.take(was.noteHash);
            // No match means the note was removed or edited here too. An edited one has a new
            // hash, stays unpaired and is written out as a file again, so the edit outlives the
            // removal.
            if (i >= 0)
                p.takeOut << notes.at(i).number;
            continue;
        }
        const ScannedFile &file = scan.files.at(*at);
        // Taken before the file's state is looked at, so that the note of a moved or refused file
        // counts as paired; otherwise the last loop would write a second file for it.
        const qsizetype i = unpaired.take(was.noteHash);
        if (file.moved || !file.refusal.isEmpty()) {
            p.seen << was; // left as it is until it settles or can be read
            continue;
        }
        // An unchanged file whose note is not found means a removal or an edit here. An edit
        // therefore shows up as the old file to remove plus, from the last loop, a new file to
        // write.
        if (file.hash == was.hash) {
            if (i >= 0)
                p.seen << seenAs(file, was.noteHash);
            else
                p.remove << seenAs(file, was.noteHash); // its note left the list here
            continue;
        }
        // Changed there.
        const Note note = noteOf(file);
        const QByteArray hash = noteHash(note);
        if (i >= 0) {
            // The note keeps its place in the list, since the replacement goes by number.
            p.replace.append({ notes.at(i).number, note });
        } else {
            // ... while here its note left the list: its text comes back as a note of its own.
            p.append << note;
            ++p.conflicts;
            p.conflictNames << file.name;
        }
        // The entry takes the hash of the new text, by which the next step will look for the note.
        p.seen << seenAs(file, hash);
    }
    // With empty bookkeeping, as after setFolder(), the files all come through here, and those
    // equal to listed notes pair up instead of being added twice.
    for (const ScannedFile &file : scan.files) {
        if (seenNames.contains(file.name) || file.moved || !file.refusal.isEmpty())
            continue;
        const Note note = noteOf(file);
        const QByteArray hash = noteHash(note);
        // A file equal to a listed note pairs with it; any other becomes a note.
        if (unpaired.take(hash) < 0) {
            p.append << note;
            if (file.name.contains(ConflictMark)) {
                ++p.conflicts;
                p.conflictNames << file.name;
            }
        }
        p.seen << seenAs(file, hash);
    }
    // Notes appended above are not in this list, so no second file is written for them.
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (!unpaired.paired(i))
            p.write.append({ notes.at(i).note, notes.at(i).number });
    }
    return p;
}

namespace {

// Inside the unit: checks the scan against the folder as it is now, with a stat each. A file
// that changed since, or came since under a name the bookkeeping knows, is left to the next
// step; so is one the scan did not read whose bookkeeping another step changed meanwhile.
Scan recheck(int dirFd, const Scan &scanned, const Seen &seen)
{
    Scan s = scanned;
    QHash<QString, const SeenFile *> known;
    for (const SeenFile &file : seen)
        known.insert(file.name, &file);
    QSet<QString> names;
    // The path is the one the scan read, so for a link this checks the file it leads to. The tests
    // run in order: info is looked at only after stat succeeded.
    for (ScannedFile &file : s.files) {
        names.insert(file.name);
        struct stat info;
        const SeenFile *was = known.value(file.name);
        file.moved = ::stat(QFile::encodeName(file.path).constData(), &info) != 0
            || !asScanned(file, info)
            || (!file.read
                && (!was || !asSeen(*was, file.size, file.modified, file.inode, file.changed)));
    }
    // Covers known names that the scan did not list but that exist now, a link left out among
    // them. Without an entry here plan() would take such a file as removed and take its note out.
    for (const SeenFile &was : seen) {
        struct stat info;
        if (names.contains(was.name)
            || ::fstatat(dirFd, QFile::encodeName(was.name).constData(), &info, AT_SYMLINK_NOFOLLOW)
                != 0)
            continue;
        // The entry has no hash or text; moved keeps plan() from using them.
        ScannedFile file;
        file.name = was.name;
        file.moved = true;
        s.files.append(file);
    }
    return s;
}

// Removes the file, only while it is exactly as it was seen: its size, times, inode and hash.
bool removeIfSeen(const QString &folder, int dirFd, const SeenFile &file)
{
    // The bytes are read again because the scan's hash may be older than the file's present
    // content.
    const NoteFiles::Bytes now = NoteFiles::readBytes(inFolder(folder, file.name));
    if (!now.refusal.isEmpty() || !asSeen(file, now.size, now.modified, now.inode, now.changed)
        || fileHash(now.bytes) != file.hash)
        return false;
    return ::unlinkat(dirFd, QFile::encodeName(file.name).constData(), 0) == 0;
}

QString changeTime()
{
    return QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
}

} // namespace

Outcome apply(SyncSeenStore &store, const QString &folder, const Scan &scan)
{
    Outcome o;
    if (!scan.error.isEmpty()) {
        // Waiting counts as done: the step ran and chose to change nothing.
        o.done = o.waiting = true;
        o.why = scan.error;
        return o;
    }
    // The descriptor goes on naming this directory for the calls that take it, even if the path
    // comes to lead elsewhere during the step.
    const int dirFd
        = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        o.done = o.waiting = true;
        o.why = QStringLiteral("the folder cannot be read: %1")
                    .arg(QString::fromLocal8Bit(std::strerror(errno)));
        return o;
    }
    bool full = false;
    const bool ok = store.runUnit([&] {
        // The results live outside the work, so they are reset first; counts from an earlier run
        // of it would otherwise add up.
        o = Outcome();
        full = false;
        // The folder was set again (or turned off) since the scan: the next step scans anew.
        if (SyncFolder::folder(store) != folder)
            return true;
        const std::optional<QList<SavedNotesList::SavedNote>> listed
            = SavedNotesList::notesInUnit(store);
        if (!listed)
            return false;
        QList<ListedNote> notes;
        notes.reserve(listed->size());
        for (const SavedNotesList::SavedNote &n : *listed)
            notes.append({ n.number, n });
        // Read anew inside the unit, because another note's step may have changed the bookkeeping
        // after the scan took its copy.
        const Seen before = store.seenFiles();
        const Plan p = plan(notes, recheck(dirFd, scan, before), before);
        o.refused = p.refused + scan.leftOut;
        if (p.waiting) {
            o.waiting = true;
            o.why = p.why;
            return true;
        }
        // The list is changed before a file is touched, so a full list ends the unit with the
        // folder as it was.
        const SavedNotesList::SaveResult r
            = SavedNotesList::changeInUnit(store, { p.replace, p.takeOut, p.append });
        if (r == SavedNotesList::SaveResult::ListFull) {
            full = true;
            return false;
        }
        if (r != SavedNotesList::SaveResult::Saved)
            return false;
        o.added = int(p.append.size());
        o.changed = int(p.replace.size());
        o.removed = int(p.takeOut.size());
        o.conflicts = p.conflicts;

        // Collects the bookkeeping as it should end up: the plan's entries, files that could not
        // be removed, and files written.
        QHash<QString, SeenFile> after;
        for (const SeenFile &file : p.seen)
            after.insert(file.name, file);
        // Removals come before the writes, so a name they free is no longer taken when new files
        // are named.
        for (const SeenFile &file : p.remove) {
            if (removeIfSeen(folder, dirFd, file))
                ++o.deleted;
            else
                after.insert(file.name, file); // changed meanwhile: the next step sees it
        }
        NoteFiles::Folder files(dirFd);
        QStringList names; // the files written, in the list's order
        for (const FileToWrite &w : p.write) {
            const NoteFiles::Written written
                = files.write(NoteFiles::baseName(w.note.title), w.note.text);
            // A failed write still adds its empty name, which keeps this list in step with p.write
            // for the loop below. The other files go on being written, and the failed note, having
            // no entry, is tried again at the next step.
            names << written.name;
            if (written.name.isEmpty())
                o.error = QStringLiteral("saved note %1 was not written to the folder: %2")
                              .arg(w.number)
                              .arg(written.error);
        }
        // Sorted by time, the new files keep the list's order on the other computers too.
        if (!names.isEmpty())
            files.stampInOrder(names);
        // The stat must follow the stamping, which sets the times: recorded earlier, they would
        // not match, and the next scan would have to read the files again.
        for (qsizetype i = 0; i < names.size(); ++i) {
            const FileToWrite &w = p.write.at(i);
            struct stat info;
            if (names.at(i).isEmpty()
                || ::fstatat(dirFd, QFile::encodeName(names.at(i)).constData(), &info,
                       AT_SYMLINK_NOFOLLOW)
                    != 0)
                continue;
            after.insert(names.at(i),
                { names.at(i), info.st_size, nanoseconds(info.st_mtim), qint64(info.st_ino),
                    nanoseconds(info.st_ctim), fileHash(w.note.text.toUtf8()), noteHash(w.note) });
            ++o.written;
        }
        // Flushes the directory's added and removed names before the unit commits the bookkeeping
        // that speaks of them.
        if (o.written > 0 || o.deleted > 0)
            ::fsync(dirFd);

        // The bookkeeping follows, changing only what changed.
        for (const SeenFile &was : before) {
            if (!after.contains(was.name) && !store.removeSeenFile(was.name))
                return false;
        }
        QHash<QString, SeenFile> old;
        for (const SeenFile &was : before)
            old.insert(was.name, was);
        for (const SeenFile &file : std::as_const(after)) {
            // For a name not known before, value() gives an empty entry, which differs from the
            // new one, so the file is stored.
            if (old.value(file.name) != file && !store.putSeenFile(file))
                return false;
        }
        const bool in = o.listChanged();
        const bool out = o.written > 0 || o.deleted > 0;
        if (in || out) {
            const QString way = in && out ? QStringLiteral("both ways")
                : in                      ? QStringLiteral("from the folder")
                                          : QStringLiteral("to the folder");
            if (!K::write(store, K::SyncLastChange, changeTime() + QLatin1Char('\t') + way))
                return false;
        }
        if (!p.conflictNames.isEmpty()) {
            // Skipping empty parts makes an unset value an empty list rather than one empty name.
            QStringList kept = K::read(store, K::SyncConflicts)
                                   .toString()
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            kept << p.conflictNames;
            // New names go at the end and the oldest drop off the front: 18 kept and 4 new make
            // 22, so mid(2) leaves 20. With fewer than 20, qMax holds the start at 0.
            if (!K::write(store, K::SyncConflicts,
                    kept.mid(qMax(0, kept.size() - ConflictsKept)).join(QLatin1Char('\n'))))
                return false;
        }
        return true;
    });
    ::close(dirFd);
    // The store was rolled back, so the counts no longer hold and are cleared; the refusals are
    // about the folder and stay.
    if (!ok) {
        const QStringList refused = o.refused;
        o = Outcome();
        o.refused = refused;
        o.error = full ? QStringLiteral("the saved-notes list is full") : store.lastError();
        // Marked done although it failed: the same step would meet the same full list, so this is
        // not one to try again at the next cue.
        if (full)
            o.done = true;
        return o;
    }
    o.done = true;
    return o;
}

Outcome run(SyncSeenStore &store)
{
    QString where;
    // A failed read is reported as an error, so that it is not mistaken for sync being turned off.
    if (!store.runReadUnit([&] {
            where = folder(store);
            return true;
        })) {
        Outcome o;
        o.error = store.lastError();
        return o;
    }
    if (where.isEmpty()) {
        Outcome o;
        o.done = true;
        return o;
    }
    // The folder is scanned between units, so reading large files does not keep other notes out of
    // the store; apply() checks again whatever changed in the meantime.
    return apply(store, where, scan(where, seen(store)));
}

Status status(SyncSeenStore &store)
{
    Status st;
    QString last;
    QString conflicts;
    Seen before;
    std::optional<QList<SavedNotesList::SavedNote>> listed;
    store.runReadUnit([&] {
        st.folder = folder(store);
        last = K::read(store, K::SyncLastChange).toString();
        conflicts = K::read(store, K::SyncConflicts).toString();
        before = store.seenFiles();
        return true;
    });
    st.lastChange = last;
    st.conflicts = conflicts.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (st.folder.isEmpty())
        return st;
    listed = SavedNotesList::readNotes(store);
    // Works on the bookkeeping read above and skips recheck(), since the plan is only reported and
    // never carried out.
    const Scan s = scan(st.folder, before);
    QList<ListedNote> notes;
    // A list that could not be read counts as empty. The refusals, waiting and why taken from the
    // plan depend on the scan and the bookkeeping, not on the notes.
    for (const SavedNotesList::SavedNote &n : listed.value_or(QList<SavedNotesList::SavedNote>()))
        notes.append({ n.number, n });
    const Plan p = plan(notes, s, before);
    // Files not read because they are as last seen carry no refusal, so they count too.
    st.files = int(std::count_if(s.files.cbegin(), s.files.cend(),
        [](const ScannedFile &f) { return f.refusal.isEmpty(); }));
    st.refused = p.refused + s.leftOut;
    st.waiting = p.waiting;
    st.why = p.why;
    return st;
}

} // namespace SyncFolder
