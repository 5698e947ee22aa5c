// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QString>
#include <QTime>

namespace NoteTitle {

// A new note's title, "dd.mm.yy - hh:nn" on a 24-hour clock.
inline QString forNewNote(const QDate &date, const QTime &time)
{
    return date.toString(QStringLiteral("dd.MM.yy")) + QStringLiteral(" - ")
        + time.toString(QStringLiteral("HH:mm"));
}

} // namespace NoteTitle
