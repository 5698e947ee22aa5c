// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <QString>

// The program's own pictures, kept as PNG in the resources at 1x and 2x.
namespace Artwork {

// Reads one PNG of the resources. A plain QPixmap(path) lets Qt offer the file to every image
// plugin installed (and load each of them) before its own PNG reader takes it; that cost a note's
// start several milliseconds.
QPixmap png(const QString &path);

// The 1x or the 2x picture `base`.png / `base`@2x.png, whichever suits the device pixel ratio,
// marked with its own ratio.
QPixmap sharp(const QString &base, qreal devicePixelRatio);

} // namespace Artwork
