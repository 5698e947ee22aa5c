// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "services/Twips.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <algorithm>

// The window's geometry is kept in twips.
namespace Geometry {

// Half the side of the resize grip: the cursor stays over the grip's middle while resizing.
inline constexpr int GripOffset = 45;
inline constexpr int MinWidth = 1185;
inline constexpr int MinHeight = 555;
inline constexpr int OpenWidth = 3000;
inline constexpr int OpenHeight = 1575;
// The default size: a little larger than a new note.
inline constexpr int DefaultWidth = 3030;
inline constexpr int DefaultHeight = 1605;
// Where a note opens: this far inside the top-left corner of the work area, the part of the screen
// that panels leave free.
inline constexpr QPoint StartOffset { 8, 8 };

inline QPoint startPlace(const QRect &workArea)
{
    return workArea.topLeft() + StartOffset;
}

// The size, in twips, that the window takes while the grip is held: its bottom-right corner
// 45 twips beyond the cursor, never smaller than the smallest size.
inline QSize gripSize(const QPoint &cursorPixels, const QPoint &windowPixels)
{
    int w = pixelsToTwips(cursorPixels.x()) - (pixelsToTwips(windowPixels.x()) - GripOffset);
    int h = pixelsToTwips(cursorPixels.y()) - (pixelsToTwips(windowPixels.y()) - GripOffset);
    if (w < MinWidth)
        w = MinWidth;
    if (h < MinHeight)
        h = MinHeight;
    return { w, h };
}

// Where a popup of the given size goes to show whole inside area, as near to wanted as it can.
// Larger than the area, it keeps the area's top-left corner.
inline QPoint placeInside(const QPoint &wanted, const QSize &size, const QRect &area)
{
    const int x = std::max(area.left(), std::min(wanted.x(), area.right() + 1 - size.width()));
    const int y = std::max(area.top(), std::min(wanted.y(), area.bottom() + 1 - size.height()));
    return { x, y };
}

} // namespace Geometry
