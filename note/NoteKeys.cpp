// SPDX-License-Identifier: GPL-3.0-or-later
#include "NoteKeys.h"

#include "note/KeyboardAway.h"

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
            m_keys.interrupted();
            watchWhileArmed();
        }
    }))
{
    text->installEventFilter(this);
    connect(new KeyboardAway(text->window()), &KeyboardAway::away, this, &NoteKeys::keyboardAway);
}

KeyTable::Stroke NoteKeys::strokeOf(const QKeyEvent *k)
{
    // The key's own code where the window system gives one: its symbol may change between the
    // press and the release. Events made up inside the program carry only the symbol.
    constexpr quint32 VirtualKey = 1u << 30;
    constexpr quint32 SymbolOnly = 1u << 31;
    quint32 code = k->nativeScanCode();
    if (code == 0 && k->nativeVirtualKey() != 0)
        code = VirtualKey | k->nativeVirtualKey();
    if (code == 0)
        code = SymbolOnly | quint32(k->key());
    return { code, k->key(), KeyTable::maskOf(k->modifiers()) };
}

bool NoteKeys::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::KeyPress: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (!k->isAutoRepeat())
            keyPressed(strokeOf(k));
        return false;
    }
    case QEvent::KeyRelease: {
        const auto *k = static_cast<QKeyEvent *>(e);
        if (k->isAutoRepeat())
            return false;
        return keyReleased(strokeOf(k));
    }
    case QEvent::FocusOut:
        keyboardAway();
        return false;
    default:
        return QObject::eventFilter(watched, e);
    }
}

void NoteKeys::keyPressed(const KeyTable::Stroke &s)
{
    m_keys.pressed(s);
    watchWhileArmed();
}

bool NoteKeys::keyReleased(const KeyTable::Stroke &s)
{
    const KeyTable::Action action = m_keys.released(s);
    watchWhileArmed();
    if (action == KeyTable::Action::None)
        return false;
    emit released(action);
    return true;
}

void NoteKeys::keyboardAway()
{
    m_keys.lost();
    watchWhileArmed();
}

void NoteKeys::watchWhileArmed()
{
    // Watching every event of the program costs a little on each, so only while Alt is down.
    if (m_keys.altArmed())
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
