// SPDX-License-Identifier: GPL-3.0-or-later
#include "CaretRest.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>

CaretRest::CaretRest(QAbstractScrollArea *text, int restMs)
    : QObject(text)
    , m_flashTime(QApplication::cursorFlashTime())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(restMs);
    connect(&m_rest, &QTimer::timeout, this, &CaretRest::rest);
    // Clicks arrive at the viewport, keys and focus at the text area itself.
    text->installEventFilter(this);
    text->viewport()->installEventFilter(this);
}

bool CaretRest::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::FocusIn:
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::InputMethod:
        wake();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, e);
}

void CaretRest::wake()
{
    if (QApplication::cursorFlashTime() != m_flashTime)
        QApplication::setCursorFlashTime(m_flashTime);
    m_rest.start();
}

void CaretRest::rest()
{
    // With no flash time the text box shows a steady caret and stops its blink timer.
    QApplication::setCursorFlashTime(0);
}
