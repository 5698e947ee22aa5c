// SPDX-License-Identifier: GPL-3.0-or-later
#include "LoginNotes.h"

#include "Drafts.h"
#include "SavedNotesList.h"
#include "SavedNotesLog.h"
#include "SettingsKeys.h"

#include <algorithm>

namespace K = SettingsKeys;

namespace LoginNotes {

qint16 findMarked(ValueStore &store, const LoginMark &mark)
{
    const qint16 count = SavedNotesList::count(store).value_or(0);
    for (qint16 k = qMin(mark.number, count); k >= 1; --k) {
        if (K::readRecord(store, k).toString() == mark.record)
            return k;
    }
    return 0;
}

namespace {

enum class Wait { Done, GaveUp, Ending };

// Calls done() in a read unit until it is true, pausing between calls. Gives up at once when
// hopeless() says that waiting longer cannot help, and after patience pauses at the latest.
Wait waitFor(ValueStore &store, const Launcher &launcher, const std::function<bool()> &done,
    const std::function<bool()> &hopeless)
{
    for (int i = 0;; ++i) {
        bool finished = false;
        const bool read = store.runReadUnit([&] {
            finished = done();
            return true;
        });
        if (read && finished)
            return Wait::Done;
        if (launcher.ending())
            return Wait::Ending;
        if (hopeless() || i >= launcher.patience)
            return Wait::GaveUp;
        launcher.pause();
    }
}

qint16 pendingHandOver(ValueStore &store)
{
    return K::readInt16(store, K::IsNew);
}

// A hand-over that someone else left in the store. A note's menu may have handed a note over
// just now, and the copy it started takes it in a moment; but one that no starting note will
// take is left from a note that died before it read it, and would make the next note the user
// starts open it by surprise. That one is dropped: its note stays in the list.
bool settleOtherHandOver(ValueStore &store, const Launcher &launcher)
{
    const Wait wait = waitFor(
        store, launcher, [&] { return pendingHandOver(store) == 0; },
        [&] { return !launcher.noteStarting(); });
    if (wait != Wait::GaveUp)
        return wait == Wait::Done;
    qint16 dropped = 0;
    const bool ok = store.runUnit([&] {
        dropped = pendingHandOver(store);
        return dropped == 0 || K::write(store, K::IsNew, qint16(0));
    });
    if (!ok) {
        qCWarning(lcSavedNotes, "a hand-over left from before could not be dropped: %s",
            qPrintable(store.lastError()));
        return false;
    }
    if (dropped)
        qCWarning(lcSavedNotes,
            "saved note %d was handed to a note that never took it; it stays in "
            "the list",
            int(dropped));
    return true;
}

// Marks of notes that were open when the last session saved. A note that died open left its
// draft: it goes into the list, its mark with it, as the next note to start would do. A note
// that died blank has nothing to bring back; one still open keeps its mark.
int settleOpenNotes(LoginMarkStore &store, const Launcher &launcher)
{
    QList<DraftOwner> marked;
    store.runReadUnit([&] {
        for (const LoginMark &mark : store.loginMarks()) {
            if (mark.owner.pid)
                marked << mark.owner;
        }
        return true;
    });
    if (marked.isEmpty())
        return 0;
    // The drafts of other notes that died are left to the next note that starts, which tells
    // the user about them.
    Drafts::recover(store, [&](const DraftOwner &owner) {
        return !marked.contains(owner) || launcher.ownerRunning(owner);
    });
    int dropped = 0;
    const bool ok = store.runUnit([&] {
        dropped = 0;
        for (const LoginMark &mark : store.loginMarks()) {
            if (!mark.owner.pid || launcher.ownerRunning(mark.owner)
                || store.readDraft(mark.owner).isValid())
                continue;
            if (!store.removeLoginMark(mark.id))
                return false;
            ++dropped;
        }
        return true;
    });
    if (!ok)
        qCWarning(lcSavedNotes, "the marks of notes that ended could not be read: %s",
            qPrintable(store.lastError()));
    return ok ? dropped : 0;
}

// The copy never took its note: the hand-over is withdrawn and the note marked again, for the
// next login. False when the copy took it at the last moment: then it keeps it, and the mark
// stays gone.
bool withdraw(LoginMarkStore &store, const LoginMark &mark, qint16 number)
{
    bool withdrawn = false;
    const bool ok = store.runUnit([&] {
        withdrawn = pendingHandOver(store) == number;
        if (!withdrawn)
            return true;
        return K::write(store, K::IsNew, qint16(0)) && store.putLoginMark(number, mark.record);
    });
    if (!ok)
        qCWarning(lcSavedNotes, "the note's hand-over could not be withdrawn: %s",
            qPrintable(store.lastError()));
    return withdrawn || !ok;
}

// Whether the copy has taken its note out of the list: it keeps it as its draft in the same unit.
bool hasTakenItsNote(DraftStore &store, const Launcher &launcher, qint64 pid)
{
    for (const DraftOwner &owner : store.draftOwners()) {
        if (owner.pid == pid && launcher.ownerRunning(owner))
            return true;
    }
    return false;
}

enum class Take { None, Gone, HandedOver, Pending, Failed };

// In one unit: takes the oldest mark of a saved note off the store and hands its note over
// through "IsNew". Marks of notes still open stay.
Take takeNext(LoginMarkStore &store, LoginMark *mark, qint16 *number)
{
    Take take = Take::Failed;
    const bool ok = store.runUnit([&] {
        take = Take::None;
        const QList<LoginMark> marks = store.loginMarks();
        const auto next = std::find_if(
            marks.cbegin(), marks.cend(), [](const LoginMark &m) { return m.owner.pid == 0; });
        if (next == marks.cend())
            return true;
        // Read again inside the unit: a note may have handed one over since the last look.
        if (pendingHandOver(store) != 0) {
            take = Take::Pending;
            return true;
        }
        *mark = *next;
        *number = findMarked(store, *mark);
        take = *number ? Take::HandedOver : Take::Gone;
        return store.removeLoginMark(mark->id)
            && (*number == 0 || K::write(store, K::IsNew, *number));
    });
    return ok ? take : Take::Failed;
}

enum class Handed { Taken, NotTaken, Ended };

// Starts the copy for the note just handed over and waits until it has taken the note out of the
// list, or has ended: until then the numbers of the notes after it are not final.
Handed handOverToCopy(LoginMarkStore &store, const Launcher &launcher, const LoginMark &mark,
    qint16 number, Outcome *outcome)
{
    const qint64 pid = launcher.startCopy();
    if (!pid) {
        withdraw(store, mark, number);
        return Handed::NotTaken;
    }
    ++outcome->started;
    const auto ended = [&] { return !launcher.copyRunning(pid); };
    Wait wait = waitFor(
        store, launcher, [&] { return pendingHandOver(store) != number; }, ended);
    if (wait != Wait::Done && withdraw(store, mark, number)) {
        if (wait == Wait::Ending)
            return Handed::Ended;
        qCWarning(lcSavedNotes, "saved note %d was not taken by its copy", int(number));
        return Handed::NotTaken;
    }
    wait = waitFor(
        store, launcher, [&] { return hasTakenItsNote(store, launcher, pid); }, ended);
    if (wait == Wait::Ending)
        return Handed::Ended;
    if (wait == Wait::GaveUp && !ended()) {
        qCWarning(lcSavedNotes, "saved note %d did not leave the list", int(number));
        return Handed::NotTaken;
    }
    // A copy that ended before it took its note left it in the list, or saved it.
    return Handed::Taken;
}

} // namespace

Outcome reopenMarked(LoginMarkStore &store, const Launcher &launcher)
{
    Outcome outcome;
    outcome.gone += settleOpenNotes(store, launcher);
    for (;;) {
        LoginMark mark;
        qint16 number = 0;
        switch (takeNext(store, &mark, &number)) {
        case Take::None:
            return outcome;
        case Take::Pending:
            if (!settleOtherHandOver(store, launcher)) {
                outcome.stopped = true;
                return outcome;
            }
            continue;
        case Take::Gone:
            ++outcome.gone;
            continue;
        case Take::Failed:
            qCWarning(lcSavedNotes, "the notes to reopen could not be read: %s",
                qPrintable(store.lastError()));
            outcome.stopped = true;
            return outcome;
        case Take::HandedOver:
            break;
        }
        if (handOverToCopy(store, launcher, mark, number, &outcome) != Handed::Taken) {
            outcome.stopped = true;
            return outcome;
        }
    }
}

bool dropAllMarks(LoginMarkStore &store)
{
    return store.runUnit([&] {
        for (const LoginMark &mark : store.loginMarks()) {
            if (!store.removeLoginMark(mark.id))
                return false;
        }
        return true;
    });
}

} // namespace LoginNotes
