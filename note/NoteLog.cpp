#include "NoteLog.h"

Q_LOGGING_CATEGORY(lcNote, "plinnet.note")
