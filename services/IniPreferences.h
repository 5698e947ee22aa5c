// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class QSettings;

// The user's preferences: the hand-edited Ventrask.conf, then any system-wide one under
// $XDG_CONFIG_DIRS. Only ever read, so the user's comments and layout survive.
class IniPreferences
{
public:
    IniPreferences();
    ~IniPreferences();

    // $XDG_CONFIG_HOME/Ventrask/Ventrask.conf
    static QString userFilePath();

    // The value from the first file that has it, else the default.
    QVariant value(const QString &section, const QString &key, const QVariant &defaultValue);

private:
    void load();

    std::vector<std::unique_ptr<QSettings>> m_files;
    bool m_loaded = false;
};
