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

qint16 take(SettingsService &settings, bool cycleOn)
{
    namespace K = SettingsKeys;
    qint16 color = 0;
    // A colour lost to a power cut costs nothing, so the unit does not wait for the disk. Should
    // the store refuse it, the note still starts, in the colour it read or else the first one.
    settings.RunUnit(
        [&] {
            color = 0;
            if (cycleOn) {
                color = K::readInt16(settings, K::Color);
                if (color < 0 || color >= Palette::Count) {
                    std::fprintf(
                        stderr, "plinnet: ignoring the Color value %d, using 0\n", int(color));
                    color = 0;
                }
            }
            return K::write(settings, K::Color, qint16(Palette::next(color)));
        },
        SettingsService::Durability::Relaxed);
    return color;
}

} // namespace ColorCycle
