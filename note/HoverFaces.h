// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The rules of the two-faced buttons, free of widgets: each button has an idle face, always
// shown, and a hover face above it that the pointer shows and the plain parts of the window hide.
namespace HoverFaces {

// What the pointer moved over.
enum class Place {
    Background,
    Title,
    Text,
    CloseIdle, // Image1
    HideIdle, // Image3
    MenuIdle, // Image5
    Other, // a hover face, the grip: they change nothing
};

// Which hover faces are shown.
struct Shown
{
    bool Image2 = false; // close
    bool Image4 = false; // hide
    bool Image6 = false; // menu

    bool operator==(const Shown &) const = default;
};

// The hover faces after the pointer moved over a place. Only the plain parts of the window hide
// a face; leaving a face or the window does not, so a face the pointer skipped past stays shown.
Shown afterMove(Shown shown, Place over);

} // namespace HoverFaces
