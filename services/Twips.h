#pragma once

// Window geometry and the tray's mouse messages count in twips, 15 to a screen pixel.
inline constexpr int TwipsPerPixel = 15;
