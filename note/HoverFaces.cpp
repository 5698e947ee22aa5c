// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoverFaces.h"

namespace HoverFaces {

// Works on a copy, and an idle face only adds its own flag: moving from CloseIdle straight to
// HideIdle leaves Image2 and Image4 both true.
Shown afterMove(Shown shown, Place over)
{
    switch (over) {
    case Place::Background:
    case Place::Title:
    case Place::Text:
        return Shown {};
    case Place::CloseIdle:
        shown.Image2 = true;
        break;
    case Place::HideIdle:
        shown.Image4 = true;
        break;
    case Place::MenuIdle:
        shown.Image6 = true;
        break;
    case Place::Other:
        break;
    }
    return shown;
}

} // namespace HoverFaces
