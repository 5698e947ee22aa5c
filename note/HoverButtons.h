// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "note/HoverFaces.h"

#include <QObject>
#include <QPointF>

#include <array>

class QWidget;

// The window's three two-faced buttons: shows and hides their hover faces as the pointer moves
// and reports what is done on the hover faces. The faces are given in their fixed order,
// Image1 to Image6: close idle and hover, hide idle and hover, menu idle and hover.
class HoverButtons : public QObject
{
    Q_OBJECT
public:
    HoverButtons(QWidget *window, QWidget *title, QWidget *text, std::array<QWidget *, 6> images);

    HoverFaces::Shown shown() const { return m_shown; }

signals:
    // A left click on the close button's hover face.
    void closeClicked();
    // A left click on the hide button's hover face.
    void hideClicked();
    // Any button released over the menu button's hover face, at the place the release reports:
    // in twips from the face's top-left corner.
    void menuReleased(QPointF twips);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    HoverFaces::Place placeOf(QObject *watched) const;
    void moved(HoverFaces::Place over);
    bool clickOn(QWidget *face, QEvent *e);

    QWidget *m_window;
    QWidget *m_title;
    QWidget *m_text;
    std::array<QWidget *, 6> m_images;
    HoverFaces::Shown m_shown;
    QWidget *m_pressedFace = nullptr;
};
