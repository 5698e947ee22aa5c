// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrayPicture.h"

#include "note/Artwork.h"

#include <QIconEngine>
#include <QPainter>

#include <array>

namespace {

// Makes tray icons from an engine that reads, keeps and scales its own pictures. A request through
// pixmap or paint ends in scaledPixmap, which takes the best picture from pictureFor and scales it
// only where the size differs.
constexpr std::array<int, 4> Sides = { 16, 22, 24, 32 };

class PictureEngine : public QIconEngine
{
public:
    explicit PictureEngine(int color)
        : m_color(color)
    {
    }

    // The copy shares the pictures read so far; those read later belong to one engine alone.
    QIconEngine *clone() const override { return new PictureEngine(*this); }

    QString key() const override { return QStringLiteral("PlinnetTrayPicture"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        for (const int side : Sides)
            sizes << QSize(side, side);
        return sizes;
    }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override
    {
        // A square on the shorter side, 64 at most: 100x40 gives 40x40, 128x128 gives 64x64.
        const int side = qMin(qMin(size.width(), size.height()), Sides.back() * 2);
        return QSize(side, side);
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    // QIcon hands the size over in device pixels already, the scale only for information.
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode, QIcon::State, qreal) override
    {
        const QPixmap &best = pictureFor(qMin(size.width(), size.height()));
        if (best.size() == size)
            return best;
        return best.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap p = scaledPixmap(rect.size() * ratio, mode, state, ratio);
        // p is a copy, so the ratio set here does not reach the picture kept in m_pictures.
        p.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, p);
    }

private:
    // The smallest picture at least `pixels` wide, or the largest there is.
    const QPixmap &pictureFor(int pixels)
    {
        // Asked for 30 this stops at 3 (32 pixels), for 40 at 5 (44 pixels); for 100 it ends at 7,
        // whose 64 pixels are then enlarged.
        int k = 0;
        while (k + 1 < int(m_pictures.size()) && pixelsOf(k) < pixels)
            ++k;
        // Read at first need; k = 5 is side 22 at 2x. A picture that came back null is tried again
        // at the next request.
        if (m_pictures[k].isNull())
            m_pictures[k] = Artwork::png(TrayPicture::path(m_color, Sides[k % 4], k >= 4));
        return m_pictures[k];
    }

    // Pictures 0 to 3 are the 1x sides, 4 to 7 the 2x ones; in pixels they are 16, 22, 24, 32,
    // then 32, 44, 48, 64, so the order by size is 0 1 2 3/4 5 6 7.
    static int pixelsOf(int k) { return Sides[k % 4] * (k >= 4 ? 2 : 1); }

    int m_color;
    std::array<QPixmap, 8> m_pictures;
};

} // namespace

QIcon TrayPicture::icon(int color)
{
    // The QIcon owns the engine and deletes it.
    return QIcon(new PictureEngine(color));
}

QString TrayPicture::path(int color, int side, bool twice)
{
    const QString base = side == 16 ? QStringLiteral(":/tray/tray%1").arg(color)
                                    : QStringLiteral(":/tray/tray%1-%2").arg(color).arg(side);
    return base + (twice ? QStringLiteral("@2x.png") : QStringLiteral(".png"));
}
