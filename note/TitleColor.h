// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>

class QWidget;

// Shows on the title whether the text area has the keyboard focus: black while it has, silver
// once it has lost it.
class TitleColor : public QObject
{
    Q_OBJECT
public:
    static constexpr quint32 Focused = 0x000000;
    static constexpr quint32 Unfocused = 0xC0C0C0;

    TitleColor(QWidget *title, QWidget *text);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setColor(quint32 bgr);

    QWidget *m_title;
};
