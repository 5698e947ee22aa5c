// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

// One note as the program carries it: from the window down to the store when it is saved or kept
// as a draft, and back when it is reopened or read out. It travels whole, so that something new
// a note carries is added here and where NoteRecord writes and reads it (build and split), and
// nowhere else. A member added later has a default, for the records that do not hold it.
struct Note
{
    QString title;
    QString text;

    bool operator==(const Note &) const = default;
};
