// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteHost.h"

#include "services/ProgramName.h"

#include <QCoreApplication>

// Puts the error into a translated sentence and shows it through the host's own override of
// warning.
void NoteHost::copyNotStarted(QWidget *parent, const QString &error)
{
    warning(parent, QLatin1String(ProgramName::Title),
        QCoreApplication::translate("NoteHost", "A new note could not be started. %1").arg(error));
}
