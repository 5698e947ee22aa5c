// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteLog.h"

Q_LOGGING_CATEGORY(lcNote, "plinnet.note")
