// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayTip.h"

namespace TrayTip {

QString fromText(const QString &text)
{
    qsizetype end = qMin(text.size(), Length);
    // Half a pair would show as a replacement mark in the tooltip.
    if (end < text.size() && end > 0 && text.at(end - 1).isHighSurrogate()
        && text.at(end).isLowSurrogate())
        --end;
    qsizetype begin = 0;
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace TrayTip
