// SPDX-License-Identifier: GPL-3.0-or-later
#include "SettingValue.h"

#include "SavedNotesLog.h"

#include <limits>

namespace SettingValue {

// Turns stored variants into numbers and truth values. The listed integer types convert directly;
// anything else is trimmed and parsed as text, so "&H1F" gives 31 and an empty text gives nothing.
// toBool and toInt16 build on toInteger, while toSingle and equalsOne parse decimal text
// themselves and know no "&H".
std::optional<qint64> toInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UInt:
        return value.toLongLong();
    default:
        break;
    }
    const QString text = value.toString().trimmed();
    bool ok = false;
    qint64 n = 0;
    if (text.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        n = text.mid(2).toLongLong(&ok, 16);
    else
        n = text.toLongLong(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<bool> toBool(const QVariant &value)
{
    const QString text = value.toString().trimmed();
    if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (const auto n = toInteger(value))
        return *n != 0;
    bool ok = false;
    const double d = text.toDouble(&ok);
    if (ok)
        return d != 0.0;
    return std::nullopt;
}

std::optional<float> toSingle(const QVariant &value)
{
    bool ok = false;
    const float f = value.toString().trimmed().toFloat(&ok);
    if (!ok)
        return std::nullopt;
    return f;
}

bool equalsOne(const QVariant &value)
{
    bool ok = false;
    const double d = value.toString().trimmed().toDouble(&ok);
    return ok && d == 1.0;
}

qint16 toInt16(const QVariant &value, const char *key, qint16 fallback)
{
    const auto n = toInteger(value);
    // The range check has to come before the cast, which would turn 32768 into -32768. "&HFFFF"
    // reads as 65535, so it gives the fallback and not -1.
    if (n && *n >= std::numeric_limits<qint16>::min() && *n <= std::numeric_limits<qint16>::max())
        return qint16(*n);
    qCWarning(lcSavedNotes, "ignoring the stored %s value \"%s\", using %d", key,
        qPrintable(value.toString()), int(fallback));
    return fallback;
}

} // namespace SettingValue
