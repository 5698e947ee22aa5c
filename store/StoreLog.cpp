/*
 * Defines the logging category behind the store's warnings, so Qt's logging rules can filter them
 * by name.
 */
#include "StoreLog.h"

Q_LOGGING_CATEGORY(lcStore, "plinnet.store")
