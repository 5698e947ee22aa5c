// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <thread>
#include <utility>

class QObject;
class SqliteStateStore;

// Watches the store for damage: SQLite reporting it, or the full check, which reads the whole
// store and so runs on a thread of its own and at most once a day. The thread is this object's:
// it is given only the store's name and a way to report back, and is joined before this goes.
class DamageWatch
{
public:
    explicit DamageWatch(SqliteStateStore &store);
    // Stops watching, and waits for a full check still reading.
    ~DamageWatch();
    DamageWatch(const DamageWatch &) = delete;
    DamageWatch &operator=(const DamageWatch &) = delete;

    // From now on, onDamaged runs on this thread, from the event loop, when either finds the
    // store damaged. Starts the full check when the last one that found the store sound is a day
    // old or more.
    void start(std::function<void()> onDamaged);

private:
    // Reports a finding on the file (device and inode) it was made on, from any thread.
    void found(std::pair<quint64, quint64> file);

    SqliteStateStore &m_store;
    std::function<void()> m_onDamaged;
    // Findings reach this thread through it; one that comes after this is gone is dropped.
    std::unique_ptr<QObject> m_context;
    std::thread m_check;
};
