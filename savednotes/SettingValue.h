// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// How stored values are read: texts as they are, truth values as "True"/"False" in any case or a
// number (0 false), whole numbers in decimal or after "&H" in hexadecimal.
namespace SettingValue {

std::optional<bool> toBool(const QVariant &value);
std::optional<qint64> toInteger(const QVariant &value);
std::optional<float> toSingle(const QVariant &value);
// A value compared with the number 1: a stored text "1" counts as 1.
bool equalsOne(const QVariant &value);

// Reads a 16-bit count or index; a value that is no such number gives the fallback and one line
// on stderr naming the key.
qint16 toInt16(const QVariant &value, const char *key, qint16 fallback);

} // namespace SettingValue
