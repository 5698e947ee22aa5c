// SPDX-License-Identifier: GPL-3.0-or-later
#include "Artwork.h"

#include <QImageReader>

QPixmap Artwork::png(const QString &path)
{
    QImageReader reader(path, QByteArrayLiteral("png"));
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QPixmap Artwork::sharp(const QString &base, qreal devicePixelRatio)
{
    // Any ratio above 1 takes the larger picture: at 1.25 the @2x file is used and marked 2.0, so
    // it is scaled down, not up.
    const bool twice = devicePixelRatio > 1.0;
    QPixmap p = png(base + (twice ? QStringLiteral("@2x.png") : QStringLiteral(".png")));
    p.setDevicePixelRatio(twice ? 2.0 : 1.0);
    return p;
}
