// SPDX-License-Identifier: GPL-3.0-or-later
#include "Screens.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace Screens {

qsizetype smallestHolding(const QList<QRect> &areas, const QPoint &p)
{
    qsizetype found = -1;
    qint64 least = 0;
    for (qsizetype i = 0; i < areas.size(); ++i) {
        const QRect &a = areas.at(i);
        const qint64 size = qint64(a.width()) * a.height();
        // The first area holding p is taken whatever its size; later ones must be strictly
        // smaller, so equal areas keep the earlier index. With 3840x2160 at index 0 and its left
        // half, 1920x2160, at index 1, a point in both gives 1.
        if (a.contains(p) && (found < 0 || size < least)) {
            found = i;
            least = size;
        }
    }
    return found;
}

QScreen *at(const QPoint &global)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    QList<QRect> areas;
    // Filled in the order of screens, so an index into areas also picks the right screen.
    for (const QScreen *s : screens)
        areas << s->geometry();
    const qsizetype i = smallestHolding(areas, global);
    return i < 0 ? QGuiApplication::primaryScreen() : screens.at(i);
}

QScreen *underPointer()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // Asking where the pointer is costs a round trip to the X server.
    if (screens.size() == 1)
        return screens.first();
    return at(QCursor::pos());
}

QScreen *holding(const QWidget *window)
{
    // A top-level window's geometry is in desktop coordinates, a child's is relative to its
    // parent; hence centreOnScreenOf passes note->window().
    return at(window->geometry().center());
}

void centreOnScreenOf(QWidget *window, const QWidget *note)
{
    const QScreen *screen = note ? holding(note->window()) : underPointer();
    QRect place(QPoint(), window->size());
    // A 321x105 window on a 1920x1080 screen at the origin centres on (959, 539), putting its
    // top-left corner at (799, 487).
    place.moveCenter(screen->geometry().center());
    window->setGeometry(place);
}

} // namespace Screens
