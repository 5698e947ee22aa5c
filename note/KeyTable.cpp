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
    // Shift released after Alt reports the Alt key as Meta on X11.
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

} // namespace KeyTable
