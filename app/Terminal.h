// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// Words for a person at a terminal, as opposed to the log: one line on stderr, after the name of
// the program that says them ("plinnet: ...", "plinnet-login: ...").
void tellAtTerminal(const char *program, const QString &words);
