// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/CommandLine.h"

// What the command line does without a display, over the saved notes in the store: --list,
// --export and --import, --help and --version, and the words for arguments that could not be
// read. The store is opened as a terminal needs it (waiting a moment for the notes that hold
// it), and a damaged one is rescued as a note's start would rescue it.
namespace CommandLine {

// Runs a request that needs no display (everything but Note and Text) and returns the exit
// status: 0 done, 1 not (or not all) done, BadArguments the arguments could not be read.
int run(const Request &request);

} // namespace CommandLine
