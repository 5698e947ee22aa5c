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

void AltTap::pressed(int key, int mask)
{
    // Anything held already, or anything pressed after Alt, makes it a chord.
    m_armed = isAltKey(key) && m_down == 0 && (mask & ~AltMask) == 0;
    ++m_down;
}

bool AltTap::released(int key, int mask)
{
    const bool tap = m_armed && isAltKey(key) && (mask & ~AltMask) == 0;
    m_armed = false;
    if (m_down > 0)
        --m_down;
    return tap;
}

void AltTap::interrupted()
{
    m_armed = false;
}

void AltTap::reset()
{
    m_down = 0;
    m_armed = false;
}

} // namespace KeyTable
