// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteHost.h"

#include "services/ProgramName.h"

#include <QCoreApplication>

QString NoteHost::messageTitle()
{
    return QLatin1String(ProgramName::Title);
}

// Goes through the virtual warning, so a test's fake receives this message too; parent is handed
// on as it came.
void NoteHost::copyNotStarted(QWidget *parent, const QString &error)
{
    warning(parent, messageTitle(),
        QCoreApplication::translate("NoteHost", "A new note could not be started. %1").arg(error));
}
