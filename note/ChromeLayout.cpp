// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChromeLayout.h"

namespace ChromeLayout {

Rects rects(int widthTwips, int heightTwips)
{
    const int w = widthTwips;
    const int h = heightTwips;
    Rects r;
    r.ResizeConer = QRect(w - 120, h - 120, 90, 90);
    // Ends 120 short of the right and bottom edges, where the grip begins: 975 x 165 in a window
    // of 1185 x 555.
    r.txtWord = QRect(90, 270, w - 210, h - 390);
    r.Image1 = QRect(w - 390, 15, 240, 240);
    r.Image2 = r.Image1;
    r.Image3 = QRect(w - 720, 15, 240, 240);
    r.Image4 = r.Image3;
    // Stops 45 short of the hide button.
    r.Label1 = QRect(330, 30, w - 1095, 255);
    r.Image5 = QRect(15, 15, 240, 240);
    r.Image6 = r.Image5;
    return r;
}

} // namespace ChromeLayout
