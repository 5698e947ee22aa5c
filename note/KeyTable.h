// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHash>
#include <Qt>

// What a key released in the text area does. The keys act on release, one action per release,
// and the modifier mask (Shift 1, Ctrl 2, Alt 4) is compared for equality where it matters.
namespace KeyTable {

enum class Action { None, NewNote, Rename, Close, Hide, DefaultSize, Menu, Clear, SelectAll };

inline constexpr int ShiftMask = 1;
inline constexpr int CtrlMask = 2;
inline constexpr int AltMask = 4;

// The mask of the modifier keys held.
int maskOf(Qt::KeyboardModifiers modifiers);
// The action of a key under a mask. The Alt key's row asks for the menu; whether this release
// of Alt may open it is Keys' to say.
Action actionFor(int key, int mask);

// The Alt key as X reports it: pressed or released with Shift held it comes as Meta.
bool isAltKey(int key);

// One press or release as the window system reports it.
struct Stroke
{
    // Which key on the keyboard: the same at its press and its release. Its symbol is not:
    // Shift down, 1 down, Shift up, 1 up presses "!" and releases "1".
    quint32 code = 0;
    // The symbol, a Qt::Key.
    int key = 0;
    // The modifiers held just before this press or release.
    int mask = 0;
};

// The keys held in the text area, each as it went down, and what the release of each asks for.
//
// A chord is what was held when its key went down: Shift let go before Del still clears, as a
// fast hand often lets go. A release whose press this never saw (the key went down in another
// window) asks for nothing.
//
// Alt opens the menu only when tapped alone: Alt and Shift together switch the keyboard layout on
// many desktops, and window managers move a window that is dragged with Alt held. A tap is Alt
// pressed with no other key held and released with no other key, modifier or mouse button
// pressed in between.
class Keys
{
public:
    // A key went down (not a repeat of a held one).
    void pressed(const Stroke &s);
    // A key came up (not a repeat): the action it asks for.
    Action released(const Stroke &s);
    // Something other than a key took part while Alt was down: a mouse button, a move.
    void interrupted();
    // The keyboard went where this does not see it (another window, another program's grab):
    // the keys held now may be let go unseen.
    void lost();
    // Alt is down and nothing else has happened yet.
    bool altArmed() const { return m_armed; }

private:
    struct Press
    {
        int key = 0;
        int mask = 0;
    };
    QHash<quint32, Press> m_down;
    bool m_armed = false;
};

} // namespace KeyTable
