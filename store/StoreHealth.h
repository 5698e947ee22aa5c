// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <utility>

// Damage in the notes store: what SQLite reports on the note's connection, kept until the store
// is opened again, and the full read of the whole store through a connection of its own.
class StoreHealth
{
public:
    // How long a connection of its own (the full check, a rescue's guard) waits for the notes'
    // units to let go of the store.
    static constexpr int SideConnectionBusyMs = 5000;

    // Damaged when SQLite finds the store damaged, Unknown when it cannot tell (busy, unreadable).
    enum class Health { Sound, Damaged, Unknown };
    static Health readWhole(const QString &path);

    bool isDamaged() const { return m_damaged; }
    // Set when the store is found damaged without SQLite saying so, cleared when it opens again.
    void setDamaged(bool damaged) { m_damaged = damaged; }
    // A result code of SQLite's: damage marks the store, and the first after an open is told.
    void note(int rc);
    void setHandler(std::function<void()> handler) { m_onDamage = std::move(handler); }

private:
    bool m_damaged = false;
    std::function<void()> m_onDamage;
};
