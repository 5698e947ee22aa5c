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

QString build(const QString &title, const QString &body)
{
    return title.left(TitleWidth).leftJustified(TitleWidth, QLatin1Char(' ')) + body;
}

Parts split(const QString &record)
{
    if (record.size() <= TitleWidth)
        return { true, OlderFormatTitle, record };
    return { false, trimSpaces(record.left(TitleWidth)), record.mid(TitleWidth) };
}

QString caption(const QString &record)
{
    return trimSpaces(record.left(TitleWidth));
}

} // namespace NoteRecord
