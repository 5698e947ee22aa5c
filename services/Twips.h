// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>

// Window geometry and the tray's mouse messages count in twips, 15 to a screen pixel.
inline constexpr int TwipsPerPixel = 15;

// Rounded to the nearest pixel, so that a size read back in twips comes out as it was set.
inline int twipsToPixels(double twips)
{
    return int(std::lround(twips / TwipsPerPixel));
}

inline constexpr int pixelsToTwips(int pixels)
{
    return pixels * TwipsPerPixel;
}
