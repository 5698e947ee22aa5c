// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedNotesLog.h"

// Defines the logging category under which the saved-notes code reports its warnings.
Q_LOGGING_CATEGORY(lcSavedNotes, "plinnet.savednotes")
