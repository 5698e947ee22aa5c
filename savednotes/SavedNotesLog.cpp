#include "SavedNotesLog.h"

Q_LOGGING_CATEGORY(lcSavedNotes, "plinnet.savednotes")
