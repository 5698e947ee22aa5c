// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/SettingsService.h"

#include <QString>
#include <QVariant>

#include <functional>

// What the saved-notes list and the settings beside it need of the store that keeps the
// program's own state: the state settings and the saved-note records, read and written in units
// that keep other notes out. Every note process shares one store. The drafts, the login marks
// and Delete All's safety copies extend this, each for the part that uses them, since they take
// part in the same units.
class ValueStore
{
public:
    virtual ~ValueStore() = default;

    // A state setting (SettingsKeys' Home::State) or a saved-note record: its stored value, else
    // the default. Inside a unit, a failed read breaks the unit.
    virtual QVariant readValue(const SettingsKey &key, const QVariant &defaultValue = QVariant())
        = 0;
    // Stores the value with its type (integer or text); false when it could not be written.
    virtual bool writeValue(const SettingsKey &key, const QVariant &value) = 0;

    enum class Durability {
        // On disk before the unit returns, whatever happens to the machine next.
        Synced,
        // Safe when the process dies; a power cut may lose it. For state that is cheap to lose.
        Relaxed,
    };

    // Runs work as one all-or-nothing unit that keeps other notes out of the store meanwhile.
    // work returns false to roll back; a read or write that fails inside it rolls back too, and
    // nothing after it reaches the store. The result is true only when the unit was committed.
    virtual bool runUnit(
        const std::function<bool()> &work, Durability durability = Durability::Synced)
        = 0;
    // Runs reads as one short read transaction, so they all see the same state of the store.
    virtual bool runReadUnit(const std::function<bool()> &work) = 0;
    // What went wrong in the last failed write or unit, for messages to the user.
    virtual QString lastError() const = 0;
    // The last unit failed only because another program or note held the store: the same unit
    // may well go through later.
    virtual bool storeBusy() const = 0;
    // The store was found damaged: what failed on it waits for the rescue that follows (it sets
    // the store aside, brings back what it can and tells the user), and says nothing of its own.
    virtual bool isDamaged() const = 0;
};
