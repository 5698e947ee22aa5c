// SPDX-License-Identifier: GPL-3.0-or-later
#include "KeyTable.h"

namespace KeyTable {

int maskOf(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? ShiftMask : 0)
        | (modifiers & Qt::ControlModifier ? CtrlMask : 0)
        | (modifiers & Qt::AltModifier ? AltMask : 0);
}

Action actionFor(int key, int mask)
{
    switch (key) {
    case Qt::Key_F2:
        return Action::NewNote;
    case Qt::Key_F3:
        return Action::Rename;
    case Qt::Key_F4:
        return mask == AltMask ? Action::Close : Action::Hide;
    case Qt::Key_F5:
        return Action::DefaultSize;
    case Qt::Key_Alt:
    case Qt::Key_Meta:
        return Action::Menu;
    case Qt::Key_Delete:
        return mask == ShiftMask ? Action::Clear : Action::None;
    case Qt::Key_A:
        return mask == CtrlMask ? Action::SelectAll : Action::None;
    default:
        return Action::None;
    }
}

bool isAltKey(int key)
{
    return key == Qt::Key_Alt || key == Qt::Key_Meta;
}

namespace {

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_Meta:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
        return true;
    default:
        return false;
    }
}

// One key whatever X calls it: Alt comes as Meta while Shift is held.
int keyOf(int key)
{
    return isAltKey(key) ? int(Qt::Key_Alt) : key;
}

} // namespace

void AltTap::pressed(int key, int mask)
{
    key = keyOf(key);
    if (key == Qt::Key_Alt) {
        // The mask tells which modifiers are held now, whatever this saw of them before.
        m_down.removeIf([](int k) { return isModifierKey(k); });
        // Anything held already makes it a chord, and so does anything pressed after it.
        m_armed = m_down.isEmpty() && (mask & ~AltMask) == 0;
    } else {
        m_armed = false;
    }
    m_down.insert(key);
}

bool AltTap::released(int key, int mask)
{
    key = keyOf(key);
    const bool tap = m_armed && key == Qt::Key_Alt && (mask & ~AltMask) == 0;
    m_armed = false;
    m_down.remove(key);
    return tap;
}

void AltTap::interrupted()
{
    m_armed = false;
}

void AltTap::reset()
{
    m_down.clear();
    m_armed = false;
}

} // namespace KeyTable
