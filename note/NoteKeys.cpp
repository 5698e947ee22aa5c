// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteKeys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <functional>

namespace {

class ProgramWatch : public QObject
{
public:
    ProgramWatch(QObject *parent, std::function<void(QObject *, QEvent *)> seen)
        : QObject(parent)
        , m_seen(std::move(seen))
    {
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        m_seen(watched, e);
        return false;
    }

private:
    std::function<void(QObject *, QEvent *)> m_seen;
};

} // namespace

NoteKeys::NoteKeys(QWidget *text)
    : QObject(text)
    , m_text(text)
    , m_programWatch(new ProgramWatch(this, [this](QObject *watched, QEvent *e) {
        if (isChord(watched, e)) {
            m_alt.interrupted();
            watchWhileArmed();
        }
    }))
{
    text->installEventFilter(this);
}

bool NoteKeys::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (!k->isAutoRepeat())
            keyPressed(k->key(), KeyTable::maskOf(k->modifiers()));
        return false;
    }
    case QEvent::KeyRelease: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->isAutoRepeat())
            return false;
        return keyReleased(k->key(), KeyTable::maskOf(k->modifiers()));
    }
    case QEvent::FocusOut:
        m_alt.reset();
        watchWhileArmed();
        return false;
    default:
        return QObject::eventFilter(watched, e);
    }
}

void NoteKeys::keyPressed(int key, int mask)
{
    m_alt.pressed(key, mask);
    watchWhileArmed();
}

bool NoteKeys::keyReleased(int key, int mask)
{
    const bool tap = m_alt.released(key, mask);
    watchWhileArmed();
    KeyTable::Action action = KeyTable::actionFor(key, mask);
    if (action == KeyTable::Action::Menu && !tap)
        action = KeyTable::Action::None;
    if (action == KeyTable::Action::None)
        return false;
    emit released(action);
    return true;
}

void NoteKeys::watchWhileArmed()
{
    // Watching every event of the program costs a little on each, so only while Alt is down.
    if (m_alt.armed())
        QCoreApplication::instance()->installEventFilter(m_programWatch);
    else
        QCoreApplication::instance()->removeEventFilter(m_programWatch);
}

bool NoteKeys::isChord(QObject *watched, QEvent *e) const
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return true;
    // A window manager that moves or sizes the note on Alt and a drag keeps the button to itself;
    // the note sees only what came of it, or that it lost the keyboard meanwhile.
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowDeactivate:
        return watched == m_text->window();
    default:
        return false;
    }
}
