// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QRect>

// Where the window's controls stand for a window size, all in twips from the window's top-left
// corner. Only the grip, the text area's size, the hide and close buttons and the title's width
// follow the size; everything else keeps its design place.
namespace ChromeLayout {

struct Rects
{
    QRect Label1;
    QRect txtWord;
    QRect Image1; // close, idle face
    QRect Image2; // close, hover face
    QRect Image3; // hide, idle face
    QRect Image4; // hide, hover face
    QRect Image5; // menu, idle face
    QRect Image6; // menu, hover face
    QRect ResizeConer;
};

// Needs at least 1095 x 390 twips; the window never gets smaller than 1185 x 555.
Rects rects(int widthTwips, int heightTwips);

} // namespace ChromeLayout
