#pragma once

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
// The action of a released key under a mask.
Action actionFor(int key, int mask);

} // namespace KeyTable
