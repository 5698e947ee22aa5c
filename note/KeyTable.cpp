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

} // namespace

void Keys::pressed(const Stroke &s)
{
    if (isAltKey(s.key)) {
        // The mask tells which modifiers are held now, whatever this saw of them before.
        m_down.removeIf([](const QHash<quint32, Press>::iterator &held) {
            return isModifierKey(held.value().key);
        });
        // Anything held already makes it a chord, and so does anything pressed after it.
        m_armed = m_down.isEmpty() && (s.mask & ~AltMask) == 0;
    } else {
        m_armed = false;
    }
    m_down.insert(s.code, { s.key, s.mask });
}

Action Keys::released(const Stroke &s)
{
    const auto held = m_down.constFind(s.code);
    if (held == m_down.cend()) {
        m_armed = false;
        return Action::None;
    }
    const Press press = held.value();
    m_down.erase(held);
    const bool tap = m_armed && isAltKey(press.key) && (s.mask & ~AltMask) == 0;
    m_armed = false;
    const Action action = actionFor(press.key, press.mask);
    return action == Action::Menu && !tap ? Action::None : action;
}

void Keys::interrupted()
{
    m_armed = false;
}

void Keys::lost()
{
    m_down.clear();
    m_armed = false;
}

} // namespace KeyTable
