// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FakeDraftStore.h"

#include "savednotes/LoginMarkStore.h"

#include <algorithm>

// The login marks in memory, on top of a fake of the drafts (Store).
template <typename Store> class FakeLoginMarks : public Store
{
public:
    // Rolls back marks but not lastMarkId, so an id used in a failed unit is not given out again:
    // after a lost mark 1 the next is 2.
    bool runUnit(const std::function<bool()> &work,
        ValueStore::Durability durability = ValueStore::Durability::Synced) override
    {
        return rollingBack(marks, [&] { return Store::runUnit(work, durability); });
    }
    bool putLoginMark(qint16 number, const QString &record) override
    {
        if (this->refuseWrite())
            return false;
        marks.append({ ++lastMarkId, number, record, {} });
        return true;
    }
    bool markOpenNote(const DraftOwner &owner) override
    {
        if (this->refuseWrite())
            return false;
        // Marking the same owner twice keeps the one mark, and still succeeds.
        if (std::none_of(
                marks.cbegin(), marks.cend(), [&](const LoginMark &m) { return m.owner == owner; }))
            marks.append({ ++lastMarkId, 0, QString(), owner });
        return true;
    }
    // Turns an owner's open mark into a numbered one, or removes it when number is 0. With no such
    // mark nothing changes and the result is still true.
    bool settleLoginMark(const DraftOwner &owner, qint16 number, const QString &record) override
    {
        if (this->refuseWrite())
            return false;
        for (qsizetype i = 0; i < marks.size(); ++i) {
            // Marks without an owner have pid 0 and are passed over, even if the owner asked for
            // is empty too.
            if (marks.at(i).owner.pid == 0 || !(marks.at(i).owner == owner))
                continue;
            if (number == 0)
                marks.removeAt(i);
            else
                marks[i] = { marks.at(i).id, number, record, {} };
            // One mark is settled per call; stopping here also keeps i from being used after
            // removeAt.
            break;
        }
        return true;
    }
    QList<LoginMark> loginMarks() override { return marks; }
    bool removeLoginMark(qint64 id) override
    {
        if (this->refuseWrite())
            return false;
        // An unknown id removes nothing and still succeeds.
        marks.removeIf([id](const LoginMark &m) { return m.id == id; });
        return true;
    }

    QList<LoginMark> marks;
    qint64 lastMarkId = 0;
};

using FakeLoginMarkStore = FakeLoginMarks<FakeDrafts<FakeValues<LoginMarkStore>>>;
