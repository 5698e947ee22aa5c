#pragma once

#include <QtGlobal>

class SettingsService;

namespace ColorCycle {

// Whether the colour moves on from note to note ("Autocolor" is 1), else every note takes the
// first colour.
bool isOn(SettingsService &settings);

// The palette index this note takes. With the cycle on it is the stored "Color", and "Color"
// moves on by one for the next note; with it off it is the first entry. Other notes move the same
// cycle, so the read and the write are one unit of the store. storeBusy says that another
// program held the store: the cycle did not move on, and the colour is the one it gives now.
qint16 take(SettingsService &settings, bool cycleOn, bool *storeBusy = nullptr);

} // namespace ColorCycle
