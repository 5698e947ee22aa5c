// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "savednotes/NoteStore.h"

#include <QHash>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <utility>

// The note store in memory: state settings and records, drafts, safety copies and login marks,
// with units that roll back, and switches that make writes fail or the store busy.
class FakeNoteStore : public NoteStore
{
public:
    QVariant readValue(const SettingsKey &key, const QVariant &defaultValue = QVariant()) override
    {
        reads << key.storedKey();
        return values.value(address(key), defaultValue);
    }
    bool writeValue(const SettingsKey &key, const QVariant &value) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        writes << key.storedKey();
        values.insert(address(key), value);
        return true;
    }
    bool runUnit(const std::function<bool()> &work, Durability = Durability::Synced) override
    {
        if (busy) {
            error = QStringLiteral("the notes store is busy");
            ++busyUnits;
            return false;
        }
        const auto saved = values;
        const auto savedDrafts = drafts;
        const auto savedLists = deletedLists;
        const auto savedMarks = marks;
        if (failWrites)
            error = QStringLiteral("disk full");
        if (failWrites || !work()) {
            values = saved;
            drafts = savedDrafts;
            deletedLists = savedLists;
            marks = savedMarks;
            return false;
        }
        return true;
    }
    bool runReadUnit(const std::function<bool()> &work) override { return work(); }
    QString lastError() const override { return error; }
    bool storeBusy() const override { return busy; }
    bool isDamaged() const override { return damaged; }
    bool putDraft(const DraftOwner &owner, const QString &record) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        draftWrites << record;
        drafts.insert(draftKey(owner), { owner, record });
        return true;
    }
    QVariant readDraft(const DraftOwner &owner) override
    {
        const auto it = drafts.constFind(draftKey(owner));
        return it == drafts.cend() ? QVariant() : QVariant(it->second);
    }
    bool removeDraft(const DraftOwner &owner) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        drafts.remove(draftKey(owner));
        return true;
    }
    QList<DraftOwner> draftOwners() override
    {
        QList<DraftOwner> owners;
        for (const auto &d : std::as_const(drafts))
            owners << d.first;
        return owners;
    }
    bool putLoginMark(qint16 number, const QString &record) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        marks.append({ ++lastMarkId, number, record, {} });
        return true;
    }
    bool markOpenNote(const DraftOwner &owner) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        if (std::none_of(
                marks.cbegin(), marks.cend(), [&](const LoginMark &m) { return m.owner == owner; }))
            marks.append({ ++lastMarkId, 0, QString(), owner });
        return true;
    }
    bool settleLoginMark(const DraftOwner &owner, qint16 number, const QString &record) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        for (qsizetype i = 0; i < marks.size(); ++i) {
            if (marks.at(i).owner.pid == 0 || !(marks.at(i).owner == owner))
                continue;
            if (number == 0)
                marks.removeAt(i);
            else
                marks[i] = { marks.at(i).id, number, record, {} };
            break;
        }
        return true;
    }
    QList<LoginMark> loginMarks() override { return marks; }
    bool removeLoginMark(qint64 id) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        marks.removeIf([id](const LoginMark &m) { return m.id == id; });
        return true;
    }

    qint64 keepDeletedList(const QStringList &records) override
    {
        if (failWrites || failCopies) {
            error = QStringLiteral("disk full");
            return 0;
        }
        const qint64 id = deletedLists.isEmpty() ? 1 : deletedLists.lastKey() + 1;
        deletedLists.insert(id, records);
        return id;
    }
    QStringList deletedList(qint64 id) override { return deletedLists.value(id); }
    bool dropDeletedList(qint64 id) override
    {
        if (failWrites) {
            error = QStringLiteral("disk full");
            return false;
        }
        deletedLists.remove(id);
        return true;
    }

    // Seeding and inspecting, by key as the store names it ("Color", "1", ...).
    void set(const SettingsKey &key, const QVariant &value) { values.insert(address(key), value); }
    QVariant get(const SettingsKey &key) const { return values.value(address(key)); }

    QHash<QString, QVariant> values;
    QStringList reads;
    QStringList writes;
    QHash<QString, std::pair<DraftOwner, QString>> drafts;
    // Every draft record written, in order.
    QStringList draftWrites;
    QMap<qint64, QStringList> deletedLists;
    QList<LoginMark> marks;
    qint64 lastMarkId = 0;
    bool failWrites = false;
    // Only the safety copy of a deleted list fails.
    bool failCopies = false;
    // Another program holds the store: every unit fails as busy until this is cleared.
    bool busy = false;
    int busyUnits = 0;
    // SQLite found the store damaged; set with failWrites, which makes the units fail.
    bool damaged = false;
    QString error;

    static QString draftKey(const DraftOwner &owner)
    {
        return QStringLiteral("%1/%2/%3").arg(owner.pid).arg(owner.started).arg(owner.boot);
    }

private:
    static QString address(const SettingsKey &key)
    {
        return (key.isNumber() ? QStringLiteral("#") : QString()) + key.storedKey();
    }
};
