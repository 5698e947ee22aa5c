/*
 * Defines the lcApp logging category, which logging rules select as "plinnet.app".
 */
#include "AppLog.h"

Q_LOGGING_CATEGORY(lcApp, "plinnet.app")
