// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServicesLog.h"

// Defines the category under which the tray and sound services log warnings.
Q_LOGGING_CATEGORY(lcServices, "plinnet.services")
