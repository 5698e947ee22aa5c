#include "ColorCycle.h"

#include "note/Palette.h"
#include "savednotes/SettingValue.h"
#include "savednotes/SettingsKeys.h"
#include "services/SettingsService.h"

#include <cstdio>

namespace ColorCycle {

bool isOn(SettingsService &settings)
{
    namespace K = SettingsKeys;
    return SettingValue::equalsOne(K::read(settings, K::Autocolor));
}

namespace {

qint16 storedColor(SettingsService &settings)
{
    namespace K = SettingsKeys;
    const qint16 color = K::readInt16(settings, K::Color);
    if (color < 0 || color >= Palette::Count) {
        std::fprintf(stderr, "plinnet: ignoring the Color value %d, using 0\n", int(color));
        return 0;
    }
    return color;
}

} // namespace

qint16 take(SettingsService &settings, bool cycleOn, bool *storeBusy)
{
    namespace K = SettingsKeys;
    qint16 color = 0;
    // A colour lost to a power cut costs nothing, so the unit does not wait for the disk. Should
    // the store refuse it, the note still starts, in the colour it read or else the first one.
    const bool ok = settings.RunUnit(
        [&] {
            color = cycleOn ? storedColor(settings) : qint16(0);
            return K::write(settings, K::Color, qint16(Palette::next(color)));
        },
        SettingsService::Durability::Relaxed);
    const bool busy = !ok && settings.storeBusy();
    if (storeBusy)
        *storeBusy = busy;
    // Held by another program: the cycle can still be read, and the note shows the colour it
    // would take now until it can take its place in the cycle.
    if (busy && cycleOn) {
        settings.RunReadUnit([&] {
            color = storedColor(settings);
            return true;
        });
    }
    return color;
}

} // namespace ColorCycle
