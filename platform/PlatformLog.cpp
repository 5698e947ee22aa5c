// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlatformLog.h"

// Defines the logging category that names its messages "plinnet.platform".
Q_LOGGING_CATEGORY(lcPlatform, "plinnet.platform")
