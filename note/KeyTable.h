// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QSet>
#include <Qt>

// What a key released in the text area does. The keys act on release, one action per release,
// and the modifier mask (Shift 1, Ctrl 2, Alt 4) is compared for equality where it matters.
namespace KeyTable {

enum class Action { None, NewNote, Rename, Close, Hide, DefaultSize, Menu, Clear, SelectAll };

inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

// The mask of the modifier keys held at the release.
int maskOf(Qt::KeyboardModifiers modifiers);
// The action of a released key under a mask. The Alt key's row asks for the menu; whether this
// release of Alt may open it is AltTap's to say.
Action actionFor(int key, int mask);

// The Alt key as X reports it: pressed or released with Shift held it comes as Meta.
bool isAltKey(int key);

// Tells a lone tap of Alt, the only one that opens the menu, from Alt as part of a chord: Alt and
// Shift together switch the keyboard layout on many desktops, and window managers move a window
// that is dragged with Alt held. A tap is Alt pressed and released with no other key, modifier or
// mouse button pressed or held in between.
class AltTap
{
public:
    // A key went down (not a repeat of a held one); mask: the modifiers held with it.
    void pressed(int key, int mask);
    // A key came up; true when it was Alt, ending a lone tap.
    bool released(int key, int mask);
    // Something other than a key took part while Alt was down: a mouse button, a move.
    void interrupted();
    // The keyboard went elsewhere: keys held now are let go where this does not see them.
    void reset();
    // Alt is down and nothing else has happened yet.
    bool armed() const { return m_armed; }

private:
    // The keys down as this has seen them. A release can go where this does not see it (a
    // window manager's grab): the modifiers are then taken from the mask of the next press.
    QSet<int> m_down;
    bool m_armed = false;
};

} // namespace KeyTable
