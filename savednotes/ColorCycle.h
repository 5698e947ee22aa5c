// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

class ValueStore;

// Every note takes the next colour of one cycle that all notes share (the cycle is on when the
// "Autocolor" preference is; see Preferences::autocolor).
namespace ColorCycle {

// The colour index, from 0 to colors - 1, this note takes. With the cycle on it is the stored
// "Color", and "Color" moves on by one for the next note, back to 0 after the last; with it off
// it is the first colour. Other notes move the same cycle, so the read and the write are one
// unit of the store. storeBusy says that another program held the store: the cycle did not move
// on, and the colour is the one it gives now.
qint16 take(ValueStore &store, bool cycleOn, int colors, bool *storeBusy = nullptr);

} // namespace ColorCycle
