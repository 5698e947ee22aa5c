// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QWidget;

namespace Captions {

// The English text of a caption id ("101", "102", ...), translated; empty for an unknown id.
QString text(const QString &id);
// Every caption id the windows use.
QStringList ids();
// Puts the texts in place of the ids in a window: menu item captions and tooltips that are ids,
// and the "Tag" property of the window and its controls (the window title or control caption).
void apply(QWidget *form);

} // namespace Captions
