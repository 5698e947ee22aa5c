#include "SavedNotesList.h"

#include "SettingValue.h"
#include "SettingsKeys.h"
#include "services/SettingsService.h"

#include <cstdio>

namespace K = SettingsKeys;

namespace SavedNotesList {

namespace {

qint16 readCount(SettingsService &s, const char *key)
{
    return SettingValue::toInt16(s.GetValue(K::App, K::Section, key, K::defaultNotes()), key, 0);
}

QString readRecord(SettingsService &s, qint16 number)
{
    return s.GetValue(K::App, K::Section, number).toString();
}

bool write(SettingsService &s, const SettingsKey &key, const QVariant &value)
{
    return s.SaveValue(K::App, K::Section, key, value);
}

} // namespace

SaveResult saveNote(SettingsService &settings, const QString &title, const QString &text,
                    qint16 *number)
{
    if (NoteRecord::trimSpaces(text).isEmpty())
        return SaveResult::NothingToSave;

    const QString record = NoteRecord::build(title, text);
    bool full = false;
    qint16 n = 0;
    const bool saved = settings.RunUnit([&] {
        const qint16 count = readCount(settings, K::Notes);
        if (count >= MaxNotes) {
            full = true;
            return false;
        }
        n = count < 0 ? 1 : qint16(count + 1);
        // The count goes out before the record, as older versions wrote them.
        return write(settings, K::Notes, n) && write(settings, n, record);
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
        listing.count = readCount(settings, K::Notes);
        listing.captions.reserve(qMax<qint16>(listing.count, 0));
        for (qint16 i = 1; i <= listing.count && i > 0; ++i)
            listing.captions << NoteRecord::caption(readRecord(settings, i));
        return true;
    });
    return listing;
}

Reopen reopenSavedNote(SettingsService &settings)
{
    Reopen r;
    const bool ok = settings.RunUnit([&] {
        r = Reopen();
        r.notes = readCount(settings, K::Notes);
        r.reopen = SettingValue::toInt16(
                settings.GetValue(K::App, K::Section, K::IsNew, K::defaultIsNew()), K::IsNew, 0);
        if (r.reopen == 0)
            return true;
        if (r.reopen < 1 || r.reopen > r.notes) {
            // The list changed since the menu was built: nothing to take out.
            std::fprintf(stderr, "plinnet: saved note %d is not in the list of %d, opening a new note\n",
                         int(r.reopen), int(r.notes));
            return write(settings, K::IsNew, qint16(0));
        }
        r.note = NoteRecord::split(readRecord(settings, r.reopen));
        for (qint16 k = r.reopen; k < r.notes; ++k) {
            if (!write(settings, k, settings.GetValue(K::App, K::Section, qint16(k + 1))))
                return false;
        }
        r.opened = true;
        return write(settings, K::Notes, qint16(r.notes - 1)) && write(settings, K::IsNew, qint16(0));
    });
    if (!ok) {
        r = Reopen();
        r.failed = true;
    }
    return r;
}

bool deleteAll(SettingsService &settings)
{
    return settings.RunUnit([&] { return write(settings, K::Notes, qint16(0)); });
}

bool handOver(SettingsService &settings, qint16 number)
{
    return settings.RunUnit([&] { return write(settings, K::IsNew, number); });
}

} // namespace SavedNotesList
