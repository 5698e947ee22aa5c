#include "ResizeGrip.h"

#include <QEvent>
#include <QWidget>

ResizeGrip::ResizeGrip(QWidget *grip, qint16 &flag)
    : QObject(grip)
    , m_flag(flag)
{
    grip->installEventFilter(this);
}

bool ResizeGrip::eventFilter(QObject *, QEvent *e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: // the second press of a double-click
        m_flag = -1;
        break;
    case QEvent::MouseButtonRelease:
        m_flag = 0;
        break;
    default:
        break;
    }
    return false;
}
