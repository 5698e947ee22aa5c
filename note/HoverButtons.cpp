// SPDX-License-Identifier: GPL-3.0-or-later
#include "HoverButtons.h"

#include "services/Twips.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

// Turns the mouse events of the watched widgets into hover state and button signals. A move is
// mapped to a place by placeOf, run through HoverFaces::afterMove and shown by moved; presses and
// releases on a hover face go through clickOn or the menu branch. The filter returns false for
// every event, so the widgets still handle them.
enum Face { Image1, Image2, Image3, Image4, Image5, Image6 };

} // namespace

HoverButtons::HoverButtons(
    QWidget *window, QWidget *title, QWidget *text, std::array<QWidget *, 6> images)
    : QObject(window)
    , m_window(window)
    , m_title(title)
    , m_text(text)
    , m_images(images)
{
    // Without tracking a widget hears of the pointer only while a button is held.
    for (QWidget *w :
        { m_window, m_title, m_text, m_images[Image1], m_images[Image3], m_images[Image5] }) {
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    // No tracking is needed here: a move over a hover face maps to Place::Other, which changes
    // nothing.
    for (Face hover : { Image2, Image4, Image6 }) {
        m_images[hover]->hide();
        m_images[hover]->installEventFilter(this);
    }
}

HoverFaces::Place HoverButtons::placeOf(QObject *watched) const
{
    using HoverFaces::Place;
    if (watched == m_window)
        return Place::Background;
    if (watched == m_title)
        return Place::Title;
    if (watched == m_text)
        return Place::Text;
    if (watched == m_images[Image1])
        return Place::CloseIdle;
    if (watched == m_images[Image3])
        return Place::HideIdle;
    if (watched == m_images[Image5])
        return Place::MenuIdle;
    return Place::Other;
}

void HoverButtons::moved(HoverFaces::Place over)
{
    m_shown = HoverFaces::afterMove(m_shown, over);
    // Set on every move, changed or not; hiding goes close, hide, menu.
    m_images[Image2]->setVisible(m_shown.Image2);
    m_images[Image4]->setVisible(m_shown.Image4);
    m_images[Image6]->setVisible(m_shown.Image6);
}

// True only for a left release inside the face that also took the left press. Qt sends the release
// to the pressed widget even after a drag off it, hence the rectangle test. The event must be a
// mouse button event, as the cast is unchecked.
bool HoverButtons::clickOn(QWidget *face, QEvent *e)
{
    const auto *me = static_cast<QMouseEvent *>(e);
    if (me->button() != Qt::LeftButton)
        return false;
    if (e->type() == QEvent::MouseButtonPress) {
        m_pressedFace = face;
        return false;
    }
    const bool click = m_pressedFace == face && face->rect().contains(me->position().toPoint());
    // Forgotten whatever the outcome, so that one press completes at most one click.
    m_pressedFace = nullptr;
    return click;
}

bool HoverButtons::eventFilter(QObject *watched, QEvent *e)
{
    switch (e->type()) {
    case QEvent::Hide:
        // A window that goes to the tray comes back where the pointer no longer is: no face
        // may stay lit from before.
        if (watched == m_window) {
            // Cleared along with the widgets, since afterMove builds on this state and the next
            // move over an idle face would light the old faces again.
            m_shown = {};
            for (Face hover : { Image2, Image4, Image6 })
                m_images[hover]->hide();
            m_pressedFace = nullptr;
        }
        break;
    case QEvent::MouseMove:
        moved(placeOf(watched));
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
        if (watched == m_images[Image2] && clickOn(m_images[Image2], e))
            emit closeClicked();
        else if (watched == m_images[Image4] && clickOn(m_images[Image4], e))
            emit hideClicked();
        else if (watched == m_images[Image6] && e->type() == QEvent::MouseButtonRelease) {
            const QPointF at = static_cast<QMouseEvent *>(e)->position();
            if (m_images[Image6]->rect().contains(at.toPoint()))
                emit menuReleased(at * TwipsPerPixel);
        }
        break;
    default:
        break;
    }
    return false;
}
