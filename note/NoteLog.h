// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// What the note window says on stderr: QT_LOGGING_RULES="plinnet.note.warning=false" quiets it.
Q_DECLARE_LOGGING_CATEGORY(lcNote)
