// SPDX-License-Identifier: GPL-3.0-or-later
#include "ColorCycle.h"

#include "SavedNotesLog.h"
#include "SettingsKeys.h"
#include "ValueStore.h"

namespace ColorCycle {

namespace {

qint16 storedColor(ValueStore &store, int colors)
{
    namespace K = SettingsKeys;
    const qint16 color = K::readInt16(store, K::Color);
    if (color < 0 || color >= colors) {
        qCWarning(lcSavedNotes, "ignoring the Color value %d, using 0", int(color));
        return 0;
    }
    return color;
}

} // namespace

qint16 take(ValueStore &store, bool cycleOn, int colors, bool *storeBusy)
{
    namespace K = SettingsKeys;
    qint16 color = 0;
    // A colour lost to a power cut costs nothing, so the unit does not wait for the disk. Should
    // the store refuse it, the note still starts, in the colour it read or else the first one.
    const bool ok = store.runUnit(
        [&] {
            color = cycleOn ? storedColor(store, colors) : qint16(0);
            return K::write(store, K::Color, qint16((color + 1) % colors));
        },
        ValueStore::Durability::Relaxed);
    const bool busy = !ok && store.storeBusy();
    if (storeBusy)
        *storeBusy = busy;
    // Held by another program: the cycle can still be read, and the note shows the colour it
    // would take now until it can take its place in the cycle.
    if (busy && cycleOn) {
        store.runReadUnit([&] {
            color = storedColor(store, colors);
            return true;
        });
    }
    return color;
}

} // namespace ColorCycle
