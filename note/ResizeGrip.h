#pragma once

#include <QObject>

class QWidget;

// The resize grip: holds the window's grip flag at -1 from a press with any button on the grip
// until a release, which the main loop reads to size the window. The press leaves the mouse to
// the grip, so the release reaches it wherever the pointer is by then.
class ResizeGrip : public QObject
{
    Q_OBJECT
public:
    ResizeGrip(QWidget *grip, qint16 &flag);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    qint16 &m_flag;
};
