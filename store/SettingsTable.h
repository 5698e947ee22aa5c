// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Sqlite.h"

#include <QVariant>

class SettingsKey;

// The named settings and the saved-note values, under the program's application and section
// (Schema::Settings), through two statements kept for as long as the store is open.
class SettingsTable
{
public:
    explicit SettingsTable(Sqlite::Connection &db);

    // Once the store is open; false when they cannot be prepared.
    bool prepare();
    void finalize();

    QVariant read(const SettingsKey &key, const QVariant &defaultValue);
    bool write(const SettingsKey &key, const QVariant &value);

private:
    Sqlite::Connection &m_db;
    Sqlite::Statement m_get;
    Sqlite::Statement m_put;
};
