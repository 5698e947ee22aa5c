// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Tells when the keyboard leaves a window where Qt's own focus events do not: on X11 another
// program's grab of the keyboard (a window manager's key binding, a screenshot tool), or the
// focus gone and back within a moment, leaves Qt's focus as it was. Keys let go meanwhile were
// let go elsewhere. Elsewhere it never tells.
class KeyboardAway : public QObject, public QAbstractNativeEventFilter
{
    Q_OBJECT
public:
    explicit KeyboardAway(QWidget *window);
    ~KeyboardAway() override;

    bool nativeEventFilter(const QByteArray &eventType, void *message, qintptr *result) override;

signals:
    void away();

private:
    QWidget *m_window;
};
