// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedNotesList.h"

#include "KeptCopyStore.h"
#include "SavedNotesLog.h"
#include "SettingValue.h"
#include "SettingsKeys.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace K = SettingsKeys;

namespace SavedNotesList {

namespace {

// The count as stored, when it is a whole number from 0 to MaxNotes; anything else was lost.
std::optional<qint16> soundCount(const QVariant &stored)
{
    // The range is tested before the value is narrowed, so a stored 70000 is refused instead of
    // wrapping to 4464. Zero is sound: it is an empty list.
    const auto n = SettingValue::toInteger(stored);
    if (n && *n >= 0 && *n <= MaxNotes)
        return qint16(*n);
    return std::nullopt;
}

// The count as stored; a missing one is a list that never held a note.
QVariant storedCount(ValueStore &store)
{
    return K::read(store, K::Notes);
}

// The count as stored when it is sound. A lost one is said in the log, and nothing comes back:
// the list is then every record there is, as the next writer rebuilds it.
std::optional<qint16> soundCountOrTold(ValueStore &store)
{
    const QVariant stored = storedCount(store);
    const std::optional<qint16> sound = soundCount(stored);
    if (!sound) {
        qCWarning(lcSavedNotes,
            "the saved-notes count \"%s\" cannot be read, counting the saved notes instead",
            qPrintable(stored.toString()));
    }
    return sound;
}

// Inside a reading unit, for a lost count: hands every record there is to each(), in order.
template <typename Each> void forEachRecordFound(ValueStore &store, Each each)
{
    for (qint16 k = 1; k <= MaxNotes && k > 0; ++k) {
        const QVariant record = K::readRecord(store, k);
        if (record.isValid())
            each(record);
    }
}

// Inside a reading unit: hands each record of the list to each(), in order: records 1 to N of a
// sound count, or, when the count is lost, every record there is. reserve() first hears how
// many a sound count promises.
template <typename Reserve, typename Each>
void forEachRecord(ValueStore &store, Reserve reserve, Each each)
{
    if (const std::optional<qint16> sound = soundCountOrTold(store)) {
        reserve(*sound);
        for (qint16 i = 1; i <= *sound && i > 0; ++i)
            each(K::readRecord(store, i));
        return;
    }
    forEachRecordFound(store, each);
}

// Inside a unit: closes the gaps between the records 1 to upTo that exist, keeping their order,
// and sets the count to them. Records above the count stay where they are, unread.
std::optional<qint16> rebuild(ValueStore &store, qint16 upTo)
{
    qint16 kept = 0;
    for (qint16 k = 1; k <= upTo && k > 0; ++k) {
        const QVariant record = K::readRecord(store, k);
        if (!record.isValid())
            continue;
        ++kept;
        if (kept != k && !K::writeRecord(store, kept, record))
            return std::nullopt;
    }
    if (!K::write(store, K::Notes, kept))
        return std::nullopt;
    return kept;
}

// Inside a unit: finds the record, nearest to where it stood first, and closes the gap.
bool removeRecord(ValueStore &store, const Reopened &reopened)
{
    const std::optional<qint16> listed = count(store);
    if (!listed)
        return false;
    const qint16 notes = *listed;
    const auto holds
        = [&](qint16 k) { return K::readRecord(store, k).toString() == reopened.record; };
    qint16 found = 0;
    if (reopened.number >= 1 && reopened.number <= notes && holds(reopened.number))
        found = reopened.number;
    // Notes taken out before it move it down; notes saved since come after it.
    for (qint16 k = qMin(qint16(reopened.number - 1), notes); !found && k >= 1; --k) {
        if (holds(k))
            found = k;
    }
    for (qint16 k = qint16(reopened.number + 1); !found && k <= notes && k > 0; ++k) {
        if (holds(k))
            found = k;
    }
    if (!found)
        return true;
    for (qint16 k = found; k < notes; ++k) {
        if (!K::writeRecord(store, k, K::readRecord(store, qint16(k + 1))))
            return false;
    }
    return K::write(store, K::Notes, qint16(notes - 1));
}

// Inside a unit: appends the record as N + 1.
bool appendInUnit(ValueStore &store, const QString &record, bool *full, qint16 *n)
{
    const std::optional<qint16> listed = count(store);
    if (!listed)
        return false;
    if (*listed >= MaxNotes) {
        *full = true;
        return false;
    }
    *n = qint16(*listed + 1);
    // The count goes out before the record, as older versions wrote them.
    return K::write(store, K::Notes, *n) && K::writeRecord(store, *n, record);
}

// Inside a unit: appends the records of the kept copy after the listed notes, in their order,
// and drops the copy. *n: how many records the copy holds (0 when it is gone); *first: the
// number the first one takes. *full, and nothing changed, when they would take the list past
// MaxNotes.
bool restoreInUnit(KeptCopyStore &store, qint64 copy, bool *full, qint16 *n, qint16 *first)
{
    *full = false;
    *n = 0;
    const QStringList records = store.deletedList(copy);
    if (records.isEmpty())
        return true;
    const std::optional<qint16> listed = count(store);
    if (!listed)
        return false;
    const qint16 notes = *listed;
    *n = qint16(qMin(records.size(), qsizetype(MaxNotes)));
    *first = qint16(notes + 1);
    if (records.size() > MaxNotes - notes) {
        *full = true;
        return false;
    }
    for (qsizetype i = 0; i < records.size(); ++i) {
        if (!K::writeRecord(store, qint16(notes + 1 + i), records.at(i)))
            return false;
    }
    return K::write(store, K::Notes, qint16(notes + *n)) && store.dropDeletedList(copy);
}

} // namespace

QString savedForm(const Note &note)
{
    return NoteRecord::build(NoteRecord::split(NoteRecord::build(note)));
}

std::optional<qint16> count(ValueStore &store)
{
    if (const auto n = soundCountOrTold(store))
        return n;
    return rebuild(store, MaxNotes);
}

qint16 listedCount(ValueStore &store)
{
    if (const auto n = soundCountOrTold(store))
        return *n;
    qint16 found = 0;
    forEachRecordFound(store, [&](const QVariant &) { ++found; });
    return found;
}

SaveResult append(ValueStore &store, const Note &note, qint16 *number, const Reopened *replacing)
{
    const bool blank = NoteRecord::isBlank(note.text);
    if (blank && !replacing)
        return SaveResult::NothingToSave;

    const QString record = NoteRecord::build(note);
    bool full = false;
    qint16 n = 0;
    const bool saved = store.runUnit([&] {
        if (replacing && !removeRecord(store, *replacing))
            return false;
        if (blank)
            return true;
        return appendInUnit(store, record, &full, &n);
    });
    if (full)
        return SaveResult::ListFull;
    if (!saved)
        return SaveResult::Failed;
    if (blank)
        return SaveResult::NothingToSave;
    if (number)
        *number = n;
    return SaveResult::Saved;
}

SaveResult appendRecord(ValueStore &store, const QString &record)
{
    bool full = false;
    qint16 n = 0;
    const bool saved = store.runUnit([&] { return appendInUnit(store, record, &full, &n); });
    if (full)
        return SaveResult::ListFull;
    return saved ? SaveResult::Saved : SaveResult::Failed;
}

Listing readListing(ValueStore &store)
{
    Listing listing;
    store.runReadUnit([&] {
        listing = Listing();
        forEachRecord(
            store, [&](qint16 n) { listing.captions.reserve(n); },
            [&](const QVariant &record) {
                listing.captions << NoteRecord::caption(record.toString());
            });
        listing.count = qint16(listing.captions.size());
        return true;
    });
    return listing;
}

QString readListedRecord(ValueStore &store, qint16 n)
{
    QString found;
    store.runReadUnit([&] {
        found.clear();
        if (const std::optional<qint16> sound = soundCountOrTold(store)) {
            if (n >= 1 && n <= *sound)
                found = K::readRecord(store, n).toString();
            return true;
        }
        qint16 position = 0;
        forEachRecordFound(store, [&](const QVariant &record) {
            if (++position == n)
                found = record.toString();
        });
        return true;
    });
    return found;
}

Reopen reopenSavedNote(ValueStore &store)
{
    Reopen r;
    const bool ok = store.runUnit([&] {
        r = Reopen();
        const std::optional<qint16> notes = count(store);
        if (!notes)
            return false;
        r.notes = *notes;
        r.reopen = K::readInt16(store, K::IsNew);
        if (r.reopen == 0)
            return true;
        if (r.reopen < 1 || r.reopen > r.notes) {
            // The list changed since the menu was built: nothing to take out.
            qCWarning(lcSavedNotes, "saved note %d is not in the list of %d, opening a new note",
                int(r.reopen), int(r.notes));
            return K::write(store, K::IsNew, qint16(0));
        }
        r.reopened = { K::readRecord(store, r.reopen).toString(), r.reopen };
        r.note = NoteRecord::split(r.reopened.record);
        r.olderFormat = NoteRecord::isOlderFormat(r.reopened.record);
        r.opened = true;
        return K::write(store, K::IsNew, qint16(0));
    });
    if (!ok) {
        r = Reopen();
        r.failed = true;
    }
    return r;
}

bool takeOut(ValueStore &store, const Reopened &reopened)
{
    return store.runUnit([&] { return removeRecord(store, reopened); });
}

bool deleteAll(KeptCopyStore &store, DeletedCopy *copy)
{
    DeletedCopy kept;
    const bool ok = store.runUnit([&] {
        kept = DeletedCopy();
        const std::optional<qint16> notes = count(store);
        if (!notes)
            return false;
        kept.notes = *notes;
        if (kept.notes > 0) {
            QStringList records;
            records.reserve(kept.notes);
            for (qint16 i = 1; i <= kept.notes && i > 0; ++i)
                records << K::readRecord(store, i).toString();
            kept.id = store.keepDeletedList(records);
            if (kept.id == 0)
                return false;
        }
        // Only this copy is the last Delete All's, whatever earlier copies are still kept.
        return K::write(store, K::LastDeleteAll, kept.id) && K::write(store, K::Notes, qint16(0));
    });
    if (copy)
        *copy = ok ? kept : DeletedCopy();
    return ok;
}

SaveResult restoreDeleted(KeptCopyStore &store, qint64 copy, qint16 *restored)
{
    bool full = false;
    qint16 n = 0;
    qint16 first = 0;
    const bool ok = store.runUnit([&] { return restoreInUnit(store, copy, &full, &n, &first); });
    if (full)
        return SaveResult::ListFull;
    if (!ok)
        return SaveResult::Failed;
    if (restored)
        *restored = n;
    return n ? SaveResult::Saved : SaveResult::NothingToSave;
}

SaveResult restoreLastDeleted(KeptCopyStore &store, Restored *restored)
{
    bool full = false;
    Restored r;
    const bool ok = store.runUnit([&] {
        r = Restored();
        const std::optional<qint64> last
            = SettingValue::toInteger(K::read(store, K::LastDeleteAll));
        if (!last || *last <= 0)
            return true;
        return restoreInUnit(store, *last, &full, &r.notes, &r.first);
    });
    if (restored && (ok || full))
        *restored = r;
    if (full)
        return SaveResult::ListFull;
    if (!ok)
        return SaveResult::Failed;
    return r.notes ? SaveResult::Saved : SaveResult::NothingToSave;
}

int mendAfterRescue(ValueStore &store)
{
    qint16 kept = 0;
    const bool ok = store.runUnit([&] {
        // A count that did not come back (missing here) or came back unreadable was lost.
        const std::optional<qint16> sound = soundCount(store.readValue(K::setting(K::Notes).name));
        const std::optional<qint16> rebuilt = rebuild(store, sound.value_or(MaxNotes));
        kept = rebuilt.value_or(0);
        return rebuilt && K::write(store, K::IsNew, qint16(0));
    });
    return ok ? kept : -1;
}

bool handOver(ValueStore &store, qint16 number)
{
    return store.runUnit([&] { return K::write(store, K::IsNew, number); });
}

std::optional<QList<SavedNote>> readNotes(ValueStore &store)
{
    QList<SavedNote> notes;
    const bool ok = store.runReadUnit([&] {
        notes.clear();
        forEachRecord(
            store, [&](qint16 n) { notes.reserve(n); },
            [&](const QVariant &record) {
                notes.append({ NoteRecord::split(record.toString()), qint16(notes.size() + 1) });
            });
        return true;
    });
    if (!ok)
        return std::nullopt;
    return notes;
}

SaveResult appendNotes(ValueStore &store, const QList<Note> &notes, qint16 *first, qint16 *room)
{
    bool full = false;
    qint16 listed = 0;
    const bool ok = store.runUnit([&] {
        full = false;
        const std::optional<qint16> n = count(store);
        if (!n)
            return false;
        listed = *n;
        if (notes.size() > MaxNotes - listed) {
            full = true;
            return false;
        }
        for (qsizetype i = 0; i < notes.size(); ++i) {
            if (!K::writeRecord(store, qint16(listed + 1 + i), NoteRecord::build(notes.at(i))))
                return false;
        }
        return K::write(store, K::Notes, qint16(listed + notes.size()));
    });
    if (full) {
        if (room)
            *room = qint16(MaxNotes - listed);
        return SaveResult::ListFull;
    }
    if (!ok)
        return SaveResult::Failed;
    if (first)
        *first = qint16(listed + 1);
    return notes.isEmpty() ? SaveResult::NothingToSave : SaveResult::Saved;
}

SaveResult appendNewNotes(ValueStore &store, const QList<Note> &notes, QList<qsizetype> *skipped,
    qint16 *first, qint16 *room)
{
    // Each note's saved form, the first of equal ones only.
    QHash<QString, qsizetype> wanted;
    QList<qsizetype> leftOut;
    for (qsizetype i = 0; i < notes.size(); ++i) {
        if (wanted.contains(savedForm(notes.at(i))))
            leftOut << i;
        else
            wanted.insert(savedForm(notes.at(i)), i);
    }
    bool full = false;
    qint16 listed = 0;
    qsizetype appended = 0;
    QList<qsizetype> skippedHere;
    const bool ok = store.runUnit([&] {
        full = false;
        appended = 0;
        skippedHere = leftOut;
        const std::optional<qint16> n = count(store);
        if (!n)
            return false;
        listed = *n;
        // One record at a time: a long list is never held whole.
        QHash<QString, qsizetype> left = wanted;
        for (qint16 k = 1; k <= listed && k > 0 && !left.isEmpty(); ++k) {
            const auto found
                = left.constFind(savedForm(NoteRecord::split(K::readRecord(store, k).toString())));
            if (found != left.cend()) {
                skippedHere << found.value();
                left.erase(found);
            }
        }
        std::sort(skippedHere.begin(), skippedHere.end());
        appended = notes.size() - skippedHere.size();
        if (appended > MaxNotes - listed) {
            full = true;
            return false;
        }
        qint16 next = listed;
        for (qsizetype i = 0, s = 0; i < notes.size(); ++i) {
            if (s < skippedHere.size() && skippedHere.at(s) == i) {
                ++s;
                continue;
            }
            if (!K::writeRecord(store, ++next, NoteRecord::build(notes.at(i))))
                return false;
        }
        return K::write(store, K::Notes, next);
    });
    if (full) {
        if (room)
            *room = qint16(MaxNotes - listed);
        if (skipped)
            *skipped = skippedHere;
        return SaveResult::ListFull;
    }
    if (!ok)
        return SaveResult::Failed;
    if (skipped)
        *skipped = skippedHere;
    if (first)
        *first = qint16(listed + 1);
    return appended == 0 ? SaveResult::NothingToSave : SaveResult::Saved;
}

std::optional<QList<SavedNote>> notesInUnit(ValueStore &store)
{
    const std::optional<qint16> n = count(store);
    if (!n)
        return std::nullopt;
    QList<SavedNote> notes;
    notes.reserve(*n);
    for (qint16 k = 1; k <= *n && k > 0; ++k)
        notes.append({ NoteRecord::split(K::readRecord(store, k).toString()), k });
    return notes;
}

SaveResult changeInUnit(KeptCopyStore &store, const ListChange &change)
{
    const std::optional<qint16> listed = count(store);
    if (!listed)
        return SaveResult::Failed;
    const qint16 notes = *listed;
    QList<qint16> out = change.takeOut;
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    out.removeIf([&](qint16 number) { return number < 1 || number > notes; });
    if (notes - out.size() + change.append.size() > MaxNotes)
        return SaveResult::ListFull;
    for (const auto &[number, note] : change.replace) {
        if (number >= 1 && number <= notes
            && !K::writeRecord(store, number, NoteRecord::build(note)))
            return SaveResult::Failed;
    }
    qint16 kept = 0;
    if (!out.isEmpty()) {
        QStringList records;
        for (const qint16 number : std::as_const(out))
            records << K::readRecord(store, number).toString();
        const qint64 copy = store.keepDeletedList(records);
        if (copy == 0 || !K::write(store, K::LastDeleteAll, copy))
            return SaveResult::Failed;
        // The records after each one taken out close up, in one pass.
        for (qint16 k = 1, o = 0; k <= notes && k > 0; ++k) {
            if (o < out.size() && out.at(o) == k) {
                ++o;
                continue;
            }
            ++kept;
            if (kept != k && !K::writeRecord(store, kept, K::readRecord(store, k)))
                return SaveResult::Failed;
        }
    } else {
        kept = notes;
    }
    for (const Note &note : change.append) {
        if (!K::writeRecord(store, ++kept, NoteRecord::build(note)))
            return SaveResult::Failed;
    }
    if (kept != notes && !K::write(store, K::Notes, kept))
        return SaveResult::Failed;
    return SaveResult::Saved;
}

} // namespace SavedNotesList
