// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// A settings key: either a named setting (a word) or the number of a saved note record.
// The two kinds are kept apart by type, so a record number can never address a named setting.
class SettingsKey
{
public:
    SettingsKey(const char *name)
        : m_name(QString::fromLatin1(name))
    {
    }
    SettingsKey(const QString &name)
        : m_name(name)
    {
    }
    SettingsKey(qint16 number)
        : m_isNumber(true)
        , m_number(number)
    {
    }

    bool isNumber() const { return m_isNumber; }
    qint16 number() const { return m_number; }
    QString name() const { return m_name; }
    // The text under which the key is stored: the name, or the number in decimal.
    QString storedKey() const { return m_isNumber ? QString::number(m_number) : m_name; }

private:
    QString m_name;
    bool m_isNumber = false;
    qint16 m_number = 0;
};

// The four operations of the settings component: named values, sounds and captions. The
// program's own state (the colour cycle, the saved notes, the drafts) lives in the saved-notes
// layer's own store.
class SettingsService
{
public:
    virtual ~SettingsService() = default;

    // The stored value of the key, else the default (an invalid QVariant when none is given).
    virtual QVariant GetValue(const QString &app, const QString &section, const SettingsKey &key,
        const QVariant &defaultValue = QVariant())
        = 0;
    // Stores the value with its type (integer or text); false when the store could not be written.
    virtual bool SaveValue(
        const QString &app, const QString &section, const SettingsKey &key, const QVariant &value)
        = 0;
    // Plays a wave file without holding up the caller.
    virtual void PlayWave(const QString &path) = 0;
    // Replaces the caption ids of a window's menus, tooltips and tagged controls by their texts.
    virtual void ApplyCaptions(QWidget *form) = 0;
};
