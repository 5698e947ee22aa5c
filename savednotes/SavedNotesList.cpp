#include "SavedNotesList.h"

#include "SettingsKeys.h"
#include "services/SettingsService.h"

#include <cstdio>

namespace K = SettingsKeys;

namespace SavedNotesList {

SaveResult saveNote(SettingsService &settings, const QString &title, const QString &text,
                    qint16 *number)
{
    if (NoteRecord::trimSpaces(text).isEmpty())
        return SaveResult::NothingToSave;

    const QString record = NoteRecord::build(title, text);
    bool full = false;
    qint16 n = 0;
    const bool saved = settings.RunUnit([&] {
        const qint16 count = K::readInt16(settings, K::Notes);
        if (count >= MaxNotes) {
            full = true;
            return false;
        }
        n = count < 0 ? 1 : qint16(count + 1);
        // The count goes out before the record, as older versions wrote them.
        return K::write(settings, K::Notes, n) && K::writeRecord(settings, n, record);
    });
    if (full)
        return SaveResult::ListFull;
    if (!saved)
        return SaveResult::Failed;
    if (number)
        *number = n;
    return SaveResult::Saved;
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
            std::fprintf(stderr, "plinnet: saved note %d is not in the list of %d, opening a new note\n",
                         int(r.reopen), int(r.notes));
            return K::write(settings, K::IsNew, qint16(0));
        }
        r.note = NoteRecord::split(K::readRecord(settings, r.reopen).toString());
        for (qint16 k = r.reopen; k < r.notes; ++k) {
            if (!K::writeRecord(settings, k, K::readRecord(settings, qint16(k + 1))))
                return false;
        }
        r.opened = true;
        return K::write(settings, K::Notes, qint16(r.notes - 1))
            && K::write(settings, K::IsNew, qint16(0));
    });
    if (!ok) {
        r = Reopen();
        r.failed = true;
    }
    return r;
}

bool deleteAll(SettingsService &settings)
{
    return settings.RunUnit([&] { return K::write(settings, K::Notes, qint16(0)); });
}

bool handOver(SettingsService &settings, qint16 number)
{
    return settings.RunUnit([&] { return K::write(settings, K::IsNew, number); });
}

} // namespace SavedNotesList
