#include "SavedNotesList.h"

#include "SettingsKeys.h"
#include "services/SettingsService.h"

#include <cstdio>

namespace K = SettingsKeys;

namespace SavedNotesList {

namespace {

// Inside a unit: finds the record, nearest to where it stood first, and closes the gap.
bool removeRecord(SettingsService &settings, const Reopened &reopened)
{
    const qint16 count = K::readInt16(settings, K::Notes);
    const auto holds
        = [&](qint16 k) { return K::readRecord(settings, k).toString() == reopened.record; };
    qint16 found = 0;
    if (reopened.number >= 1 && reopened.number <= count && holds(reopened.number))
        found = reopened.number;
    // Notes taken out before it move it down; notes saved since come after it.
    for (qint16 k = qMin(qint16(reopened.number - 1), count); !found && k >= 1; --k) {
        if (holds(k))
            found = k;
    }
    for (qint16 k = qint16(reopened.number + 1); !found && k <= count && k > 0; ++k) {
        if (holds(k))
            found = k;
    }
    if (!found)
        return true;
    for (qint16 k = found; k < count; ++k) {
        if (!K::writeRecord(settings, k, K::readRecord(settings, qint16(k + 1))))
            return false;
    }
    return K::write(settings, K::Notes, qint16(count - 1));
}

} // namespace

namespace {

// Inside a unit: appends the record as N + 1.
bool append(SettingsService &settings, const QString &record, bool *full, qint16 *n)
{
    const qint16 count = K::readInt16(settings, K::Notes);
    if (count >= MaxNotes) {
        *full = true;
        return false;
    }
    *n = count < 0 ? 1 : qint16(count + 1);
    // The count goes out before the record, as older versions wrote them.
    return K::write(settings, K::Notes, *n) && K::writeRecord(settings, *n, record);
}

} // namespace

SaveResult saveNote(SettingsService &settings, const QString &title, const QString &text,
    qint16 *number, const Reopened *replacing)
{
    const bool blank = NoteRecord::trimSpaces(text).isEmpty();
    if (blank && !replacing)
        return SaveResult::NothingToSave;

    const QString record = NoteRecord::build(title, text);
    bool full = false;
    qint16 n = 0;
    const bool saved = settings.RunUnit([&] {
        if (replacing && !removeRecord(settings, *replacing))
            return false;
        if (blank)
            return true;
        return append(settings, record, &full, &n);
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

SaveResult appendRecord(SettingsService &settings, const QString &record)
{
    bool full = false;
    qint16 n = 0;
    const bool saved = settings.RunUnit([&] { return append(settings, record, &full, &n); });
    if (full)
        return SaveResult::ListFull;
    return saved ? SaveResult::Saved : SaveResult::Failed;
}

Listing readListing(SettingsService &settings)
{
    Listing listing;
    settings.RunReadUnit([&] {
        listing.count = K::readInt16(settings, K::Notes);
        listing.captions.reserve(qMax<qint16>(listing.count, 0));
        for (qint16 i = 1; i <= listing.count && i > 0; ++i)
            listing.captions << NoteRecord::caption(K::readRecord(settings, i).toString());
        return true;
    });
    return listing;
}

Reopen reopenSavedNote(SettingsService &settings)
{
    Reopen r;
    const bool ok = settings.RunUnit([&] {
        r = Reopen();
        r.notes = K::readInt16(settings, K::Notes);
        r.reopen = K::readInt16(settings, K::IsNew);
        if (r.reopen == 0)
            return true;
        if (r.reopen < 1 || r.reopen > r.notes) {
            // The list changed since the menu was built: nothing to take out.
            std::fprintf(stderr,
                "plinnet: saved note %d is not in the list of %d, opening a new note\n",
                int(r.reopen), int(r.notes));
            return K::write(settings, K::IsNew, qint16(0));
        }
        r.reopened = { K::readRecord(settings, r.reopen).toString(), r.reopen };
        r.note = NoteRecord::split(r.reopened.record);
        r.opened = true;
        return K::write(settings, K::IsNew, qint16(0));
    });
    if (!ok) {
        r = Reopen();
        r.failed = true;
    }
    return r;
}

bool takeOut(SettingsService &settings, const Reopened &reopened)
{
    return settings.RunUnit([&] { return removeRecord(settings, reopened); });
}

bool deleteAll(SettingsService &settings, DeletedCopy *copy)
{
    DeletedCopy kept;
    const bool ok = settings.RunUnit([&] {
        kept = DeletedCopy();
        kept.notes = qMax<qint16>(K::readInt16(settings, K::Notes), 0);
        if (kept.notes > 0) {
            QStringList records;
            records.reserve(kept.notes);
            for (qint16 i = 1; i <= kept.notes && i > 0; ++i)
                records << K::readRecord(settings, i).toString();
            kept.id = settings.keepDeletedList(records);
            if (kept.id == 0)
                return false;
        }
        return K::write(settings, K::Notes, qint16(0));
    });
    if (copy)
        *copy = ok ? kept : DeletedCopy();
    return ok;
}

SaveResult restoreDeleted(SettingsService &settings, qint64 copy, qint16 *restored)
{
    bool full = false;
    qint16 n = 0;
    const bool ok = settings.RunUnit([&] {
        n = 0;
        const QStringList records = settings.deletedList(copy);
        if (records.isEmpty())
            return true;
        const qint16 count = qMax<qint16>(K::readInt16(settings, K::Notes), 0);
        if (records.size() > MaxNotes - count) {
            full = true;
            return false;
        }
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (!K::writeRecord(settings, qint16(count + 1 + i), records.at(i)))
                return false;
        }
        n = qint16(records.size());
        return K::write(settings, K::Notes, qint16(count + n)) && settings.dropDeletedList(copy);
    });
    if (full)
        return SaveResult::ListFull;
    if (!ok)
        return SaveResult::Failed;
    if (restored)
        *restored = n;
    return n ? SaveResult::Saved : SaveResult::NothingToSave;
}

int mendAfterRescue(SettingsService &settings)
{
    qint16 kept = 0;
    const bool ok = settings.RunUnit([&] {
        kept = 0;
        const QVariant stored = settings.GetValue(K::App, K::Section, "Notes");
        const qint16 count = stored.isValid() ? K::readInt16(settings, K::Notes) : MaxNotes;
        for (qint16 k = 1; k <= count && k > 0; ++k) {
            const QVariant record = K::readRecord(settings, k);
            if (!record.isValid())
                continue;
            ++kept;
            if (kept != k && !K::writeRecord(settings, kept, record))
                return false;
        }
        return K::write(settings, K::Notes, kept) && K::write(settings, K::IsNew, qint16(0));
    });
    return ok ? kept : -1;
}

bool handOver(SettingsService &settings, qint16 number)
{
    return settings.RunUnit([&] { return K::write(settings, K::IsNew, number); });
}

} // namespace SavedNotesList
