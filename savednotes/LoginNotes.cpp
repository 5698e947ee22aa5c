#include "LoginNotes.h"

#include "SavedNotesList.h"
#include "SettingValue.h"
#include "SettingsKeys.h"

#include <cstdio>

namespace K = SettingsKeys;

namespace LoginNotes {

bool isOn(SettingsService &settings)
{
    return SettingValue::equalsOne(K::read(settings, K::ReopenAtLogin));
}

qint16 find(SettingsService &settings, const LoginMark &mark)
{
    const qint16 count = SavedNotesList::count(settings).value_or(0);
    for (qint16 k = qMin(mark.number, count); k >= 1; --k) {
        if (K::readRecord(settings, k).toString() == mark.record)
            return k;
    }
    return 0;
}

namespace {

// Calls done() in a read unit until it is true, pausing between calls, at most patience times.
bool waitFor(SettingsService &settings, const Launcher &launcher, const std::function<bool()> &done)
{
    for (int i = 0;; ++i) {
        bool finished = false;
        const bool read = settings.RunReadUnit([&] {
            finished = done();
            return true;
        });
        if (read && finished)
            return true;
        if (i >= launcher.patience)
            return false;
        launcher.pause();
    }
}

// No hand-over is pending: "IsNew" is 0 once a copy has read its note.
bool waitForHandOver(SettingsService &settings, const Launcher &launcher)
{
    return waitFor(settings, launcher, [&] { return K::readInt16(settings, K::IsNew) == 0; });
}

// How often the record stands in the list at number or below, where the marked note can be.
int copiesOf(SettingsService &settings, const QString &record, qint16 number)
{
    int copies = 0;
    for (qint16 k = qMin(number, SavedNotesList::listedCount(settings)); k >= 1; --k) {
        if (K::readRecord(settings, k).toString() == record)
            ++copies;
    }
    return copies;
}

// The copy never took its note: the hand-over is withdrawn and the note marked again, for the
// next login. A copy that took it at the last moment keeps it, and then the mark stays gone.
void withdraw(SettingsService &settings, const LoginMark &mark, qint16 number)
{
    const bool ok = settings.RunUnit([&] {
        if (K::readInt16(settings, K::IsNew) != number)
            return true;
        return K::write(settings, K::IsNew, qint16(0))
            && settings.putLoginMark(number, mark.record);
    });
    if (!ok)
        std::fprintf(stderr, "plinnet-login: the note's hand-over could not be withdrawn: %s\n",
            qPrintable(settings.lastError()));
}

enum class Take { None, Gone, HandedOver, Busy, Failed };

// In one unit: takes the oldest mark off the store and hands its note over through "IsNew".
Take takeNext(SettingsService &settings, LoginMark *mark, qint16 *number, int *copies)
{
    Take take = Take::Failed;
    const bool ok = settings.RunUnit([&] {
        const QList<LoginMark> marks = settings.loginMarks();
        if (marks.isEmpty()) {
            take = Take::None;
            return true;
        }
        // Read again inside the unit: a note may have handed one over since the wait.
        if (K::readInt16(settings, K::IsNew) != 0) {
            take = Take::Busy;
            return true;
        }
        *mark = marks.first();
        *number = find(settings, *mark);
        *copies = *number ? copiesOf(settings, mark->record, *number) : 0;
        take = *number ? Take::HandedOver : Take::Gone;
        return settings.removeLoginMark(mark->id)
            && (*number == 0 || K::write(settings, K::IsNew, *number));
    });
    return ok ? take : Take::Failed;
}

} // namespace

Outcome reopenMarked(SettingsService &settings, const Launcher &launcher)
{
    Outcome outcome;
    for (;;) {
        // A note handed over by someone else (the menu of a note already open) goes first.
        if (!waitForHandOver(settings, launcher)) {
            std::fprintf(stderr, "plinnet-login: another note's hand-over is still pending\n");
            outcome.stopped = true;
            return outcome;
        }
        LoginMark mark;
        qint16 number = 0;
        int copies = 0;
        switch (takeNext(settings, &mark, &number, &copies)) {
        case Take::None:
            return outcome;
        case Take::Busy:
            continue;
        case Take::Gone:
            ++outcome.gone;
            continue;
        case Take::Failed:
            std::fprintf(stderr, "plinnet-login: the notes to reopen could not be read: %s\n",
                qPrintable(settings.lastError()));
            outcome.stopped = true;
            return outcome;
        case Take::HandedOver:
            break;
        }
        if (!launcher.startCopy()) {
            withdraw(settings, mark, number);
            outcome.stopped = true;
            return outcome;
        }
        ++outcome.started;
        if (!waitForHandOver(settings, launcher)) {
            std::fprintf(
                stderr, "plinnet-login: saved note %d was not taken by its copy\n", int(number));
            withdraw(settings, mark, number);
            outcome.stopped = true;
            return outcome;
        }
        // The copy takes its note out of the list only once its window is up; until then the
        // numbers of the notes after it are not yet final, so the next hand-over waits.
        if (!waitFor(settings, launcher,
                [&] { return copiesOf(settings, mark.record, number) < copies; })) {
            std::fprintf(
                stderr, "plinnet-login: saved note %d did not leave the list\n", int(number));
            outcome.stopped = true;
            return outcome;
        }
    }
}

bool clear(SettingsService &settings)
{
    return settings.RunUnit([&] {
        for (const LoginMark &mark : settings.loginMarks()) {
            if (!settings.removeLoginMark(mark.id))
                return false;
        }
        return true;
    });
}

} // namespace LoginNotes
