// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteRecord.h"

namespace NoteRecord {

QString trimSpaces(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

bool isBlank(const QString &text)
{
    return trimSpaces(text).isEmpty();
}

QString build(const Note &note)
{
    return note.title.left(TitleWidth).leftJustified(TitleWidth, QLatin1Char(' ')) + note.text;
}

Note split(const QString &record)
{
    if (isOlderFormat(record))
        return { OlderFormatTitle, record };
    return { trimSpaces(record.left(TitleWidth)), record.mid(TitleWidth) };
}

bool isOlderFormat(const QString &record)
{
    return record.size() <= TitleWidth;
}

QString caption(const QString &record)
{
    return trimSpaces(record.left(TitleWidth));
}

QString preview(const QString &record)
{
    // Read in place: a long note is not copied for the few characters shown.
    const QStringView body
        = record.size() > TitleWidth ? QStringView(record).mid(TitleWidth) : QStringView(record);
    QString out;
    int lines = 0;
    bool space = false; // a space is due before the next character on the line
    bool lineBreak = false; // a line break is due before the next character
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body.at(i);
        const bool breaks = c == u'\n' || c == u'\r' || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
        if (breaks) {
            lineBreak = lines > 0;
            space = false;
            continue;
        }
        if (c.isSpace()) {
            space = !out.isEmpty() && !lineBreak;
            continue;
        }
        // What would follow goes beyond the preview: say that there is more.
        const int extra = (lineBreak || space) ? 1 : 0;
        if ((lineBreak && lines == PreviewLines) || out.size() + extra >= PreviewChars) {
            out.append(QChar(0x2026));
            break;
        }
        if (lines == 0)
            lines = 1;
        if (lineBreak) {
            out.append(u'\n');
            ++lines;
        } else if (space) {
            out.append(u' ');
        }
        lineBreak = space = false;
        out.append(c);
        // Never half of a character outside the Basic Multilingual Plane.
        if (c.isHighSurrogate() && i + 1 < body.size())
            out.append(body.at(++i));
    }
    return out;
}

} // namespace NoteRecord
