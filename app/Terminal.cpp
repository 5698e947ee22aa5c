// SPDX-License-Identifier: GPL-3.0-or-later
#include "Terminal.h"

#include <cstdio>

// Prints one locale-encoded line to stderr.
void tellAtTerminal(const char *program, const QString &words)
{
    std::fprintf(stderr, "%s: %s\n", program, qPrintable(words));
    // displayLostHandler calls _Exit next, which flushes no stdio.
    std::fflush(stderr);
}
