// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// The resize grip: says it is held from a press with any button on the grip until a release,
// which the window keeps in its grip flag for the main loop to size the window by. The press
// leaves the mouse to the grip, so the release reaches it wherever the pointer is by then.
class ResizeGrip : public QObject
{
    Q_OBJECT
public:
    explicit ResizeGrip(QWidget *grip);

signals:
    void heldChanged(bool held);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
};
