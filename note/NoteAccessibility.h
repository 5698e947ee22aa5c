// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoreApplication>

#include <array>
#include <functional>

class QLabel;
class QWidget;

// What a screen reader hears of a note: names and descriptions for its controls, and its three
// buttons (pictures on the window) as buttons it can press. The accessibility objects behind
// them are made by Qt only once an assistive technology asks, so an ordinary start pays for a
// few strings alone.
class NoteAccessibility
{
    Q_DECLARE_TR_FUNCTIONS(NoteAccessibility)
public:
    struct Controls
    {
        QWidget *window;
        QLabel *title;
        QWidget *text;
        QLabel *grip;
        // The faces in their fixed order, Image1 to Image6: close idle and hover, hide idle and
        // hover, menu idle and hover.
        std::array<QLabel *, 6> faces;
        // What pressing each button does.
        std::function<void()> close;
        std::function<void()> hide;
        std::function<void()> menu;
    };

    // Makes the window known as a window; call before it has any child, since its
    // accessibility object is built with its first.
    static void isWindow(QWidget *window);
    // Names and describes the window and its controls.
    static void describe(const Controls &controls);
    // The window is known by the note's title: call whenever the title may have changed.
    static void titleChanged(QWidget *window, const QString &title);
};
