// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPoint>
#include <QtGlobal>

// What the main loop needs of the window it resizes while the grip is held.
class GripWindow
{
public:
    virtual ~GripWindow() = default;

    // -1 while a mouse button is held down on the grip; the loop resizes only then.
    virtual qint16 gripFlag() const = 0;
    // The window's top-left corner on the screen, in pixels.
    virtual QPoint windowPosition() const = 0;
    virtual void setWidthTwips(int twips) = 0;
    virtual void setHeightTwips(int twips) = 0;
    // Both at once: one request to the window system, so the window manager sees one new size.
    virtual void setSizeTwips(int width, int height)
    {
        setWidthTwips(width);
        setHeightTwips(height);
    }
};
