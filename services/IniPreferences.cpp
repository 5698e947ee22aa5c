// SPDX-License-Identifier: GPL-3.0-or-later
#include "IniPreferences.h"

#include "ProgramName.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

namespace {

// Finds and reads the preferences files. The first value() call runs load(), which lists the
// existing files by precedence; each lookup then tries them in that order and falls back to the
// caller's default.
const QString FileInFolder = QStringLiteral("/%1/%1.conf").arg(QLatin1String(ProgramName::Vendor));

QString configHome()
{
    // The XDG base directory rules require an absolute path, so a relative one is ignored like an
    // unset one.
    const QByteArray env = qgetenv("XDG_CONFIG_HOME");
    if (!env.isEmpty() && QDir::isAbsolutePath(QString::fromLocal8Bit(env)))
        return QString::fromLocal8Bit(env);
    return QDir::homePath() + QStringLiteral("/.config");
}

} // namespace

IniPreferences::IniPreferences() = default;

// Defined here because deleting the held QSettings objects needs their complete type.
IniPreferences::~IniPreferences() = default;

QString IniPreferences::userFilePath()
{
    return configHome() + FileInFolder;
}

void IniPreferences::load()
{
    // Set even if no file turns up, so the search runs once and a file created later is not picked
    // up by this object.
    m_loaded = true;
    // The user's own file first, then any system-wide defaults.
    QStringList files { userFilePath() };
    QString dirs = QString::fromLocal8Bit(qgetenv("XDG_CONFIG_DIRS"));
    if (dirs.isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    // Earlier folders win: with "/a:/b", a key in both is taken from /a. Skipping empty parts
    // avoids a path that starts at the root.
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        files << dir + FileInFolder;
    for (const QString &file : files) {
        if (QFileInfo::exists(file))
            m_files.push_back(std::make_unique<QSettings>(file, QSettings::IniFormat));
    }
}

QVariant IniPreferences::value(
    const QString &section, const QString &key, const QVariant &defaultValue)
{
    if (!m_loaded)
        load();
    for (const auto &file : m_files) {
        const QVariant v = file->value(section + QLatin1Char('/') + key);
        // Only a missing key moves on to the next file; a key present with an empty value still
        // hides later ones.
        if (!v.isValid())
            continue;
        // An unquoted comma makes QSettings split the value; the user meant one text.
        if (v.typeId() == QMetaType::QStringList)
            return v.toStringList().join(QStringLiteral(", "));
        return v;
    }
    return defaultValue;
}
