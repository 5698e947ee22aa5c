#include "Drafts.h"

#include "NoteRecord.h"
#include "SettingsKeys.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

namespace Drafts {

namespace {

QString bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll().trimmed());
}

struct ProcStat
{
    bool found = false;
    char state = 0;
    qint64 started = 0;
};

// The process's state and start time (in clock ticks since boot), from /proc/<pid>/stat.
ProcStat procStat(const QString &pid)
{
    ProcStat stat;
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return stat;
    const QByteArray line = file.readAll();
    // The command name in parentheses may itself hold spaces and parentheses.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return stat;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Field 3 is the state and field 22 the start time; the list starts at field 3.
    if (fields.size() < 20)
        return stat;
    stat.found = true;
    stat.state = fields.at(0).isEmpty() ? 0 : fields.at(0).at(0);
    stat.started = fields.at(19).toLongLong();
    return stat;
}

} // namespace

DraftOwner thisProcess()
{
    return { QCoreApplication::applicationPid(), procStat(QStringLiteral("self")).started,
        bootId() };
}

bool isRunning(const DraftOwner &owner)
{
    if (owner.boot != bootId())
        return false;
    const ProcStat stat = procStat(QString::number(owner.pid));
    return stat.found && stat.started == owner.started && stat.state != 'Z' && stat.state != 'X';
}

bool keep(
    SettingsService &settings, const DraftOwner &owner, const QString &title, const QString &text)
{
    if (NoteRecord::trimSpaces(text).isEmpty())
        return settings.RunUnit([&] { return settings.removeDraft(owner); });
    const QString record = NoteRecord::build(title, text);
    return settings.RunUnit([&] { return settings.putDraft(owner, record); });
}

SavedNotesList::SaveResult saveNote(SettingsService &settings, const DraftOwner &owner,
    const QString &title, const QString &text, const SavedNotesList::Reopened *replacing,
    bool keepLoginMark)
{
    using SavedNotesList::SaveResult;
    SaveResult result = SaveResult::Failed;
    // The inner unit is part of this one: the record, the draft and the mark change together.
    const bool ok = settings.RunUnit([&] {
        qint16 number = 0;
        result = SavedNotesList::saveNote(settings, title, text, &number, replacing);
        if (result == SaveResult::Failed || result == SaveResult::ListFull)
            return false;
        const bool kept = keepLoginMark && result == SaveResult::Saved;
        return settings.settleLoginMark(owner, kept ? number : qint16(0),
                   kept ? NoteRecord::build(title, text) : QString())
            && settings.removeDraft(owner);
    });
    if (!ok && result != SaveResult::ListFull)
        return SaveResult::Failed;
    return result;
}

bool checkpoint(SettingsService &settings, const DraftOwner &owner, const QString &title,
    const QString &text, bool markForLogin)
{
    const bool marked = markForLogin && !NoteRecord::trimSpaces(text).isEmpty();
    return settings.RunUnit(
        [&] {
            return keep(settings, owner, title, text)
                && (marked ? settings.markOpenNote(owner)
                           : settings.settleLoginMark(owner, 0, QString()));
        },
        SettingsService::Durability::Synced);
}

bool takeOver(SettingsService &settings, const DraftOwner &owner,
    const SavedNotesList::Reopened &reopened, const QString &title, const QString &text)
{
    return settings.RunUnit([&] {
        return SavedNotesList::takeOut(settings, reopened) && keep(settings, owner, title, text);
    });
}

int recover(SettingsService &settings, const std::function<bool(const DraftOwner &)> &running)
{
    QList<DraftOwner> owners;
    settings.RunReadUnit([&] {
        owners = settings.draftOwners();
        return true;
    });
    int recovered = 0;
    for (const DraftOwner &owner : std::as_const(owners)) {
        if (running(owner))
            continue;
        bool appended = false;
        // Read again inside the unit: another note starting now may have taken it already.
        const bool ok = settings.RunUnit([&] {
            const QVariant record = settings.readDraft(owner);
            if (!record.isValid())
                return true;
            const auto result = SavedNotesList::appendRecord(settings, record.toString());
            appended = result == SavedNotesList::SaveResult::Saved;
            // A note marked to open at the next login keeps its mark: it now names the record.
            return appended
                && settings.settleLoginMark(owner,
                    SettingsKeys::readInt16(settings, SettingsKeys::Notes), record.toString())
                && settings.removeDraft(owner);
        });
        if (ok && appended)
            ++recovered;
        else if (!ok && settings.storeBusy())
            break; // the rest waits until the store is free
        else if (!ok)
            std::fprintf(stderr, "plinnet: a note's draft could not be recovered: %s\n",
                qPrintable(settings.lastError()));
    }
    return recovered;
}

} // namespace Drafts
