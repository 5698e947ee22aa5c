// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

// The tray pictures: one icon per palette colour, drawn at 16, 22, 24 and 32 pixels, each at 1x
// and 2x.
//
// A plain QIcon keeps every size it hands out in Qt's shared pixmap cache, whose clean-up timer
// then wakes the note 30 seconds after the icon was first painted, while the note sits hidden in
// the tray. These icons keep the few pictures they read themselves and never use that cache.
namespace TrayPicture {

// The icon of palette colour `color` (0 to 7); its pictures are read when first asked for.
QIcon icon(int color);

// The resource path of one picture: side 16, 22, 24 or 32, at 1x or 2x.
QString path(int color, int side, bool twice);

} // namespace TrayPicture
